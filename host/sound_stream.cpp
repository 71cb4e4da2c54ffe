// The sound stream of a run: one pull source, rendered on the machine's clock into one stream
// (frame n of the stream is at n / rate seconds of the show, silences included), converted to
// the stream's format when a later source has another, and handed to the run's sinks (the WAV
// file, the video file's sound). In real time a pacer thread keeps the sinks on the clock, and
// a sound device, when one is installed, reads the stream through the device's stream: a short
// queue resampled to the device's own clock. The device's read only takes from that queue
// (after rendering up to now itself), so its clock, which drifts from the machine's, never
// moves the stream.
//
// The device is opened once, when the first sound plays, and stays open from one run to the next
// (a seek cross-fades on it). At the program's end it is silenced and left to the process's
// exit: closing it would wait out its thread.
//
// Locking: one mutex guards the source, the stream, the sinks and the queue. Whoever renders
// takes it while it pulls from the source, and the source takes its owner's lock inside; so
// nothing here is called with that owner's lock held, and the device is opened and closed
// outside this mutex.
#include "host/sound_stream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/device_stream.h"
#include "host/sink.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace host::audio {

namespace {

// The listener's level, as a gain on what the device plays.
std::atomic<double> g_device_level{1.0};

// How much of the old source a seek's device plays on while the replay is made: the new line's
// sound cross-fades in as soon as it is there (a replay to the show's last line takes about an
// eighth of a second).
constexpr double kRunOutSeconds = 0.5;

// Why no sound device plays, once said: the first time a run that would play live finds none,
// standard error hears what failed, once for the whole process.
std::mutex g_no_device_mutex;
std::string g_no_device;
std::atomic<bool> g_no_device_said{false};

void say_no_device(std::string why) {
  {
    std::lock_guard lock(g_no_device_mutex);
    if (!g_no_device.empty()) return;
    if (why.empty()) why = "no reason given";
    g_no_device = why;
  }
  g_no_device_said.store(true);
  pc::say("no sound device (%s): going on without sound", why.c_str());
}

class Output final : public pc::sound::Card {
 public:
  ~Output() override { stop_pacer(); }

  void set_device(Device* device) {
    if (device == device_) return;
    close_device();
    device_ = device;
    probe_ = -1;
  }

  void configure(const Config& config) {
    shutdown();
    std::lock_guard lock(mutex_);
    config_ = config;
  }

  bool output_available() {
    {
      std::lock_guard lock(mutex_);
      if (!config_.sinks.empty()) return true;
      // A lead-in finds the card a live run would find.
      if (!(config_.real_time || config_.lead_in) || !config_.device_allowed) return false;
    }
    if (device_ == nullptr) return false;
    if (probe_ < 0) probe_ = device_present() ? 1 : 0;
    return probe_ == 1;
  }

  std::string why_absent() override {
    if (output_available()) return {};
    std::lock_guard lock(mutex_);
    if (!(config_.real_time || config_.lead_in))
      return "a run in virtual time plays on no sound device, and no sound file (--wav) takes the sound";
    if (!config_.device_allowed || device_ == nullptr) return "no sound device is used here";
    return "no sound device";
  }

  void play(int rate_hz, int channels, Source src) {
    bool open_device = false;
    {
      std::lock_guard lock(mutex_);
      if (format_set_) {
        render_stream_to(frames_due(pc::now_ns()));  // the old source's sound up to now goes first
      } else {
        format_set_ = true;
        rate_hz_ = rate_hz;
        channels_ = std::clamp(channels, 1, 2);
        chunk_.resize(kChunkFrames * std::size_t(channels_));
        for (SoundSink* sink : config_.sinks) sink->sound_format(rate_hz_, channels_);
        // Everything before the first sound was silence (there is no source yet).
        frames_done_ = 0;
        render_stream_to(frames_due(pc::now_ns()));
        open_device = config_.real_time;
      }
      source_ = std::move(src);
      source_rate_hz_ = rate_hz;
      source_channels_ = std::clamp(channels, 1, 2);
      converted_ = 0;
      buffer_base_ = 0;
      buffer_.clear();
    }
    if (open_device) start_real_time_output();
  }

  void stop() override {
    Source old;
    std::lock_guard lock(mutex_);
    render_stream_to(frames_due(pc::now_ns()));
    old = std::move(source_);
    source_ = nullptr;
  }

  void advance_to(std::int64_t t_ns) {
    std::lock_guard lock(mutex_);
    if (streaming()) render_stream_to(frames_due(t_ns));  // asked at every frame: the test first
  }

  void go_live() {
    bool open_device;
    {
      std::lock_guard lock(mutex_);
      if (config_.real_time) return;
      config_.real_time = true;
      config_.lead_in = false;
      open_device = format_set_;
    }
    if (open_device) start_real_time_output();
  }

  // The sound card port.
  bool present() override { return output_available(); }
  void open(int rate_hz, int channels, Source source) override { play(rate_hz, channels, std::move(source)); }
  void render_to(std::int64_t t_ns) override { advance_to(t_ns); }

  void shutdown() {
    stop_pacer();
    {
      std::lock_guard lock(mutex_);
      // The sinks end where the show ends. A tune that starts after the end (on the show's
      // thread, while the program is on its way out) reaches none of them.
      if (format_set_) render_stream_to(frames_due(pc::now_ns()));
      // The device plays out what it has queued, fades and then plays silence. A source still
      // playing (a seek ends the run with the music on) goes on a little further, for the
      // device alone, so that the next run's sound can cross-fade from it.
      if (device_live_ && stream_ && stream_->playing() && source_) {
        config_.sinks.clear();
        const auto run_out = std::int64_t(kRunOutSeconds * rate_hz_);
        for (std::int64_t done = 0; done < run_out; done += kChunkFrames) {
          const std::size_t n = std::size_t(std::min<std::int64_t>(run_out - done, kChunkFrames));
          render(chunk_.data(), n);
          stream_->push(chunk_.data(), n);
        }
        stream_->restart();
      }
      device_live_ = false;
      lead_tail_.clear();
      config_.sinks.clear();
      config_.lead_in = false;
      source_ = nullptr;
      format_set_ = false;
      frames_done_ = 0;
    }
    if (device_ != nullptr && !device_open_) device_->release();
    probe_ = -1;
  }

  void close_device() {
    if (device_ != nullptr && device_open_ && !left_) device_->close();
    device_open_ = false;
    left_ = false;
    {
      std::lock_guard lock(mutex_);
      device_live_ = false;
      stream_.reset();
    }
    if (device_ != nullptr) device_->release();
  }

  void leave_device() {
    if (device_ == nullptr || !device_open_ || left_) return;
    device_->leave();  // no read from here on
    left_ = true;
  }

  bool device_left() const { return left_; }

  // Back to the output at load: what a run left unfinished is closed without its source, so
  // nothing here waits on the kit's own reset.
  void reset() {
    {
      std::lock_guard lock(mutex_);
      source_ = nullptr;
    }
    shutdown();
    std::lock_guard lock(mutex_);
    config_ = Config{};
  }

 private:
  static std::int64_t frames_due(std::int64_t t_ns, int rate_hz) { return pc::sound::frames_before(t_ns, rate_hz); }
  std::int64_t frames_due(std::int64_t t_ns) const { return frames_due(t_ns, rate_hz_); }

  // Whether the device can be had, without opening it; what is missing is said once.
  bool device_present() {
    std::string why;
    if (device_->present(why)) return true;
    say_no_device(why);
    return false;
  }

  // Real time: the device if one may and can be opened, else (for the file alone) a thread
  // that renders on the clock.
  void start_real_time_output() {
    if (config_.device_allowed) open_device();
    bool sinks;
    {
      std::lock_guard lock(mutex_);
      sinks = !config_.sinks.empty();
      if (stream_) {
        // What the last run left queued plays on until the new stream has its queue, then
        // cross-fades to it. A lead-in's last frames are that queue at once.
        stream_->restart();
        const auto tail = std::min(lead_tail_.size() / std::size_t(channels_), std::size_t(stream_->target()) + 1);
        stream_->push(lead_tail_.data() + lead_tail_.size() - tail * std::size_t(channels_), tail);
        lead_tail_.clear();
        device_live_ = true;
        callback_clock_ns_ = -1;
      }
    }
    // The sinks follow the clock even when the device's callback runs late or not at all.
    if (sinks) start_pacer();
  }

  // The device in the stream's format: the one already open, or one opened now (once a run
  // leaves it in another format, that one is closed first).
  void open_device() {
    if (device_ == nullptr) return;
    if (device_open_ && !left_ && device_rate_ == rate_hz_ && device_channels_ == channels_) return;
    if (device_open_) close_device();
    std::size_t buffer_frames = 0;
    std::string why;
    if (!device_->open(rate_hz_, channels_, [this](std::int16_t* out, std::size_t frames) { read(out, frames); },
                       buffer_frames, why)) {
      say_no_device(why);
      return;
    }
    device_open_ = true;
    std::lock_guard lock(mutex_);
    device_rate_ = rate_hz_;
    device_channels_ = channels_;
    stream_.emplace(rate_hz_, rate_hz_, channels_, buffer_frames);
  }

 public:
  // The device's read: the stream rendered up to now, then the device's part of it through the
  // device's stream. Between runs, and while the clock is held (a pause), nothing new comes:
  // what is queued plays out and fades.
  void read(std::int16_t* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    if (!stream_) {
      std::fill_n(out, frames * std::size_t(device_channels_), std::int16_t(0));
      return;
    }
    bool moving = false;
    if (device_live_) {
      const std::int64_t now = pc::now_ns();
      moving = now != callback_clock_ns_;
      callback_clock_ns_ = now;
      render_stream_to(frames_due(now, rate_hz_));
    }
    // The listener's level: what the device plays, never the stream the sinks get.
    stream_->set_level(g_device_level.load(std::memory_order_relaxed));
    stream_->pull(out, frames, moving);
  }

 private:
  void start_pacer() {
    pacer_stop_ = false;
    pacer_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      while (!pacer_stop_) {
        render_stream_to(frames_due(pc::now_ns()));
        pacer_wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return pacer_stop_; });
      }
    });
  }

  void stop_pacer() {
    if (!pacer_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      pacer_stop_ = true;
    }
    pacer_wake_.notify_all();
    pacer_.join();
  }

  // With the mutex held: whether the stream is rendered at all. Not before the first source,
  // and not for nobody.
  bool streaming() const { return format_set_ && (!config_.sinks.empty() || device_live_ || config_.lead_in); }

  // With the mutex held: the stream up to `due` frames in all, to the sinks and the device's
  // queue.
  void render_stream_to(std::int64_t due) {
    if (!streaming()) return;
    while (frames_done_ < due) {
      const std::size_t n = std::size_t(std::min<std::int64_t>(due - frames_done_, kChunkFrames));
      render(chunk_.data(), n);
      for (SoundSink* sink : config_.sinks) sink->sound(chunk_.data(), n);
      if (device_live_) {
        stream_->push(chunk_.data(), n);
      } else if (config_.lead_in) {
        keep_lead_tail(n);
      }
      frames_done_ += std::int64_t(n);
    }
  }

  // With the mutex held: the last frames of a lead-in, from the chunk just rendered, for the
  // device's queue when it goes live.
  void keep_lead_tail(std::size_t frames) {
    const std::size_t keep = std::size_t(std::max(8192, rate_hz_ / 4)) * std::size_t(channels_);
    lead_tail_.insert(lead_tail_.end(), chunk_.begin(), chunk_.begin() + std::ptrdiff_t(frames * std::size_t(channels_)));
    if (lead_tail_.size() > 2 * keep) lead_tail_.erase(lead_tail_.begin(), lead_tail_.end() - std::ptrdiff_t(keep));
  }

  // With the mutex held: `frames` frames in the output's format, silence without a source.
  void render(std::int16_t* out, std::size_t frames) {
    const std::size_t samples = frames * std::size_t(channels_);
    if (!source_) {
      std::fill_n(out, samples, std::int16_t(0));
    } else if (source_rate_hz_ == rate_hz_ && source_channels_ == channels_) {
      source_(out, frames);
    } else {
      render_converted(out, frames);
    }
  }

  // A source in another format: each output frame takes the source frame at its time
  // (sample and hold) and its channels are duplicated or averaged.
  void render_converted(std::int16_t* out, std::size_t frames) {
    const std::size_t sc = std::size_t(source_channels_);
    for (std::size_t i = 0; i < frames; ++i) {
      const std::int64_t at = std::int64_t(static_cast<__int128>(converted_++) * source_rate_hz_ / rate_hz_);
      while (at >= buffer_base_ + std::int64_t(buffer_.size() / sc)) {
        buffer_base_ += std::int64_t(buffer_.size() / sc);
        buffer_.resize(256 * sc);
        source_(buffer_.data(), 256);
      }
      const std::int16_t* f = &buffer_[std::size_t(at - buffer_base_) * sc];
      if (channels_ == source_channels_) {
        std::copy_n(f, sc, out + i * sc);
      } else if (channels_ == 2) {
        out[2 * i] = out[2 * i + 1] = f[0];
      } else {
        out[i] = std::int16_t((int(f[0]) + int(f[1])) / 2);
      }
    }
  }

  std::mutex mutex_;
  Config config_;
  bool format_set_ = false;
  // The stream's format, set by the first source.
  int rate_hz_ = 0;
  int channels_ = 1;
  std::int64_t frames_done_ = 0;  // frames of the stream rendered since time 0
  static constexpr std::size_t kChunkFrames = 1024;
  std::vector<std::int16_t> chunk_;  // one piece of the stream on its way out
  std::vector<std::int16_t> lead_tail_;  // a lead-in's last frames

  Source source_;
  int source_rate_hz_ = 0;
  int source_channels_ = 1;
  std::int64_t converted_ = 0;  // output frames made from this source by conversion
  std::vector<std::int16_t> buffer_;
  std::int64_t buffer_base_ = 0;  // source frame index of buffer_[0]

  int probe_ = -1;
  // The device, opened and closed by the show's and the main thread (not under the mutex), and
  // its format (under it).
  Device* device_ = nullptr;
  bool device_open_ = false;
  int device_rate_ = 0;
  int device_channels_ = 1;
  bool left_ = false;  // silenced and left to the process's exit
  // Guarded by the mutex: the device's stream while the device is open, whether the run's
  // stream goes to it, and the clock at its last callback.
  std::optional<DeviceStream> stream_;
  bool device_live_ = false;
  std::int64_t callback_clock_ns_ = -1;

  std::thread pacer_;
  std::condition_variable pacer_wake_;
  bool pacer_stop_ = false;
};

Output& output() {
  static Output o;
  return o;
}

const pc::ResetAtLoad kReset{[] { output().reset(); }};

}  // namespace

void set_device(Device* device) { output().set_device(device); }
void configure(const Config& config) { output().configure(config); }
bool output_available() { return output().output_available(); }
void play(int rate_hz, int channels, Source src) { output().play(rate_hz, channels, std::move(src)); }
void stop() { output().stop(); }
void advance_to(std::int64_t t_ns) { output().advance_to(t_ns); }
void go_live() { output().go_live(); }
void shutdown() { output().shutdown(); }
void leave_device() { output().leave_device(); }
bool device_left() { return output().device_left(); }
pc::sound::Card& card() { return output(); }

std::string no_device() {
  if (!g_no_device_said.load()) return {};
  std::lock_guard lock(g_no_device_mutex);
  return g_no_device;
}

void set_device_level(double gain) { g_device_level.store(std::clamp(gain, 0.0, 1.0), std::memory_order_relaxed); }

}  // namespace host::audio
