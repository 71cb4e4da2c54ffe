// What a seek in a live run costs: the program's own replay (a fresh program load, then the show
// in virtual time with the tune's sound rendered through the sound card's port) up to the last
// line (a tenth of a second after it appears, past 400 s), where the live run would go on. The
// window sees no frame of the replay, so none is composed. Wall time per seek, without a sound
// file (the replay looks for the sound device, as a live run does) and with one (--wav: the file
// takes the stream).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/lead_in.h"
#include "app/machine_run.h"
#include "app/seek_steps.h"
#include "bench/quiet_stdout.h"
#include "host/sdl/audio.h"
#include "host/sink.h"
#include "host/sound_stream.h"
#include "pc/machine.h"
#include "show/showmain.h"

namespace {

// In place of the sound file: how much sound came, and a sample of each block (so it must be
// made).
class SoundTally final : public host::SoundSink {
 public:
  void sound_format(int rate_hz, int channels) override {
    rate_hz_ = rate_hz;
    channels_ = channels;
  }
  void sound(const std::int16_t* samples, std::size_t frames) override {
    if (frames > 0) fold_ = fold_ * 31 + std::uint16_t(samples[(frames - 1) * std::size_t(channels_)]);
    frames_ += frames;
  }
  double seconds() const { return rate_hz_ > 0 ? double(frames_) / rate_hz_ : 0; }
  std::uint64_t fold() const { return fold_; }

 private:
  int rate_hz_ = 0;
  int channels_ = 1;
  std::uint64_t frames_ = 0;
  std::uint64_t fold_ = 0;
};

constexpr int kSought = -100;  // the exit code the replay ends with where the live run would begin

void BM_SeekToTheLastLine(benchmark::State& state, bool sound_file) {
  // SDL's dummy driver is the device found (unless SDL_AUDIODRIVER names another), so that the
  // sound is rendered on a machine without one too.
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::int64_t to_ns = app::line_to_seek(LineStartsNs().back(), 0);
  std::string tune = GLIMO_BUILD_DIR "/Dorp.mod";
  char program[] = "glimo";
  app::Program show;
  show.main = showmain;
  // As in a live run: the replay finds the device a live run would play on.
  host::audio::set_device(&host::audio::sdl_device());
  for (auto _ : state) {
    SoundTally tally;
    std::vector<host::SoundSink*> sinks;
    if (sound_file) sinks.push_back(&tally);
    int code = 0;
    bool sounding = false;
    {
      app::MachineRun run(app::lead_in_setup(sinks, {}, {}));
      app::LeadIn lead(to_ns, [&] {
        sounding = host::audio::output_available();
        pc::request_exit(kSought);
      });
      run.hook_frames([&](std::int64_t frame) { lead.at_frame(frame); });
      // The replay's output is muted, as in a live run.
      QuietStdout quiet;
      code = run.main(show, {program, tune.data()});
    }
    benchmark::DoNotOptimize(tally.fold());
    if (code != kSought || !sounding || (sound_file && tally.seconds() * 1e9 < double(to_ns) - 1e8)) {
      state.SkipWithError("the replay did not reach the line sought with its sound (no tune built, no sound device?)");
      return;
    }
  }
  state.counters["sought_s"] = double(to_ns) / 1e9;
}
BENCHMARK_CAPTURE(BM_SeekToTheLastLine, NoSoundFile, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_SeekToTheLastLine, SoundFile, true)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
