// What the libretro core's save states cost a frontend, through the core's own API as RetroArch
// calls it: a state written at a moment of the show, one frame run on, and the state loaded
// back, which replays the show from its load up to that moment (as a seek does). RetroArch's
// rewind loads a state of a moment passed, and its run-ahead one each frame it shows, so this is
// their price per step, at a few moments of the show. Beside it, one plain frame: retro_run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/quiet_stdout.h"
#include "libretro/frontend.h"
#include "pc/machine.h"

namespace {

const std::string kCore = GLIMO_BUILD_DIR "/glimo_libretro.so";

// The core loaded and run up to `seconds` into the show.
testing_support::Frontend& core_at(double seconds) {
  static testing_support::Frontend fe(kCore);
  fe.unload();
  fe.shutdown = false;
  if (!fe.load()) return fe;
  const std::int64_t frames = pc::frame_at(std::int64_t(seconds * 1e9));
  for (std::int64_t f = 0; f < frames; ++f) fe.frame();
  fe.sound.clear();
  return fe;
}

void BM_LibretroStateRoundTrip(benchmark::State& state) {
  QuietStdout quiet;
  testing_support::Frontend& fe = core_at(double(state.range(0)));
  std::uint64_t fold = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> saved = fe.save();
    fe.frame();
    if (saved.empty() || !fe.restore(saved)) {
      state.SkipWithError("the core did not take its own state");
      return;
    }
    fe.frame();  // the frame after the state's moment, from the replay
    fold = fold * 31 + fe.picture[std::size_t(state.iterations() % fe.picture.size())];
    fe.sound.clear();
  }
  benchmark::DoNotOptimize(fold);
}
BENCHMARK(BM_LibretroStateRoundTrip)->Arg(10)->Arg(100)->Arg(200)->Arg(400)->UseRealTime()->Unit(benchmark::kMillisecond);

// The baseline: two plain frames, what the round trip does besides its replay. Wall time, as for
// the round trip: the machine runs on a thread of its own while the caller waits.
void BM_LibretroTwoFrames(benchmark::State& state) {
  QuietStdout quiet;
  testing_support::Frontend& fe = core_at(200);
  std::uint64_t fold = 0;
  for (auto _ : state) {
    fe.frame();
    fe.frame();
    fold = fold * 31 + fe.picture[std::size_t(state.iterations() % fe.picture.size())];
    fe.sound.clear();
    if (fe.shutdown) {
      state.SkipWithError("the show ended");
      return;
    }
  }
  benchmark::DoNotOptimize(fold);
}
BENCHMARK(BM_LibretroTwoFrames)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
