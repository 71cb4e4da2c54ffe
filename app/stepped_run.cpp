// The stepped run's hand-over. Everything of the run (the sinks, the keys, the lead-in) is
// touched by one thread at a time: the host's between steps, the program's during one, and
// the mutex of the hand-over orders the two.
#include "app/stepped_run.h"

#include "host/sound_stream.h"
#include "pc/machine.h"

namespace app {

namespace {

// Ends a program that is left standing: not a code anyone reads.
constexpr int kExitLeft = 130;

}  // namespace

// A host's frame sink, given frames once the replay has arrived.
class SteppedRun::Gate final : public host::FrameSink {
 public:
  Gate(host::FrameSink& sink, const LeadIn* lead) : sink_(sink), lead_(lead) {}
  bool wants(std::int64_t index) const override { return (!lead_ || !lead_->leading()) && sink_.wants(index); }
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool changed) override {
    sink_.frame(index, frame, changed);
  }

 private:
  host::FrameSink& sink_;
  const LeadIn* lead_;
};

// The last frame sink: the host's sinks have the frame, the sound has reached the boundary.
class SteppedRun::Boundary final : public host::FrameSink {
 public:
  Boundary(SteppedRun& run, const LeadIn* lead) : run_(run), lead_(lead) {}
  bool wants(std::int64_t) const override { return !lead_ || !lead_->leading(); }
  void frame(std::int64_t index, const pc::vga::Frame&, bool) override { run_.hand_over(index); }

 private:
  SteppedRun& run_;
  const LeadIn* lead_;
};

// The stream since the last boundary.
class SteppedRun::Sound final : public host::SoundSink {
 public:
  void sound_format(int rate_hz, int channels) override {
    rate_hz_ = rate_hz;
    channels_ = channels;
  }
  void sound(const std::int16_t* samples, std::size_t frames) override {
    pending_.insert(pending_.end(), samples, samples + frames * std::size_t(channels_));
  }
  std::vector<std::int16_t> pending_;
  int rate_hz_ = 0;
  int channels_ = 0;
};

SteppedRun::SteppedRun(Start start, std::vector<host::FrameSink*> frames)
    : program_(*start.program), args_(std::move(start.args)), keys_(start.setup.keys),
      sound_sink_(std::make_unique<Sound>()) {
  start.setup.time = pc::TimeKind::virtual_time;
  start.setup.sound.real_time = false;
  start.setup.sound.lead_in = false;
  start.setup.sound.sinks.push_back(sound_sink_.get());
  run_ = std::make_unique<MachineRun>(start.setup);
  if (start.from_frame >= 0) lead_ = std::make_unique<LeadIn>(pc::frame_start_ns(start.from_frame), [] {});
  for (host::FrameSink* sink : frames) {
    gates_.push_back(std::make_unique<Gate>(*sink, lead_.get()));
    run_->frames().add(*gates_.back());
  }
  boundary_ = std::make_unique<Boundary>(*this, lead_.get());
  run_->frames().add(*boundary_);
  if (lead_) {
    run_->hook_frames([this](std::int64_t frame) { lead_->at_frame(frame); });
  } else {
    run_->hook_frames();
  }
  thread_ = std::thread([this] {
    {
      std::unique_lock lock(mutex_);
      turn_.wait(lock, [this] { return machine_turn_; });
    }
    std::vector<char*> argv{const_cast<char*>(program_.name)};
    for (std::string& a : args_) argv.push_back(a.data());
    const int code = run_->main(program_, argv);
    // The sound up to the program's end, which fell between two boundaries.
    host::audio::advance_to(pc::now_ns());
    std::lock_guard lock(mutex_);
    sound_.swap(sound_sink_->pending_);
    sound_sink_->pending_.clear();
    code_ = code;
    ended_ = true;
    machine_turn_ = false;
    turn_.notify_all();
  });
  if (lead_) run_machine();
}

SteppedRun::~SteppedRun() {
  if (!ended_) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    pc::request_exit(kExitLeft);
    run_machine();
  }
  thread_.join();
}

bool SteppedRun::step() {
  sound_.clear();
  if (ended_) return false;
  run_machine();
  return !ended_;
}

void SteppedRun::press(int key) {
  if (ended_) return;
  const std::int64_t at = pc::now_ns();
  pc::schedule_key(at, key);
  keys_.emplace_back(at, key);
}

void SteppedRun::run_machine() {
  std::unique_lock lock(mutex_);
  machine_turn_ = true;
  turn_.notify_all();
  turn_.wait(lock, [this] { return !machine_turn_; });
  rate_hz_ = sound_sink_->rate_hz_;
  channels_ = sound_sink_->channels_;
}

void SteppedRun::hand_over(std::int64_t frame) {
  std::unique_lock lock(mutex_);
  if (stopping_) return;  // the program runs on to its end, which is asked for
  // The first frame after a replay is where the run stands: what was heard up to it is the
  // replay's.
  if (frame_ < 0 && lead_) {
    sound_sink_->pending_.clear();
  } else {
    sound_.swap(sound_sink_->pending_);
    sound_sink_->pending_.clear();
  }
  frame_ = frame;
  machine_turn_ = false;
  turn_.notify_all();
  turn_.wait(lock, [this] { return machine_turn_; });
}

}  // namespace app
