// The whole show in virtual time with a picture (of DAC indices) for every frame of the 59.94 Hz
// timing, as a window would show it: wall time per run, and how many times faster than the
// show's own length that is; composing every frame, only those whose scan-out was written, or
// taking them as the outputs do (with the comparison that finds the changed lines).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/machine_run.h"
#include "bench/quiet_stdout.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/vga.h"
#include "show/showmain.h"

namespace {

enum class Taking {
  every,    // every frame composed
  changed,  // only those in which something scan-out reads was written (the others are the frame before)
  pictures  // as the outputs take them: composed as `changed`, and compared with the picture before
};

// The show without its tune: the figure is the show and the picture.
[[noreturn]] void silent_show(int, char**) {
  StartUp s;
  std::strcpy(s.md, "no-such-tune.mod");
  RunShow(s);
}

void whole_show(benchmark::State& state, Taking taking) {
  app::Program show;
  show.main = silent_show;
  char name[] = "glimo";
  auto frame = std::make_unique<pc::vga::Frame>();
  pc::vga::FrameTaker pictures;
  std::uint64_t serial = 0;
  double show_s = 0, wall_s = 0;
  std::int64_t frames = 0, composed = 0, changed = 0;
  for (auto _ : state) {
    app::MachineRun::Setup setup;
    setup.sound.real_time = false;
    setup.sound.device_allowed = false;
    app::MachineRun run(setup);
    run.hook_frames([&](std::int64_t) {
      const pc::vga::Adapter& a = pc::adapter();
      switch (taking) {
        case Taking::every:
          a.compose(*frame);
          ++composed;
          benchmark::DoNotOptimize(frame->pixels.data());
          break;
        case Taking::changed:
          composed += a.compose_if_changed(*frame);
          benchmark::DoNotOptimize(frame->pixels.data());
          break;
        case Taking::pictures: {
          composed += a.scanout_changed();
          const pc::vga::Frame& picture = pictures.take(a);
          changed += picture.serial != serial;
          serial = picture.serial;
          benchmark::DoNotOptimize(picture.pixels.data());
          break;
        }
      }
      ++frames;
    });
    const auto t0 = std::chrono::steady_clock::now();
    {
      QuietStdout quiet;
      run.main(show, {name});
    }
    wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    show_s += double(pc::now_ns()) / 1e9;
  }
  state.counters["show_s"] = benchmark::Counter(show_s, benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  state.counters["composed"] = benchmark::Counter(double(composed), benchmark::Counter::kAvgIterations);
  if (taking == Taking::pictures)
    state.counters["changed"] = benchmark::Counter(double(changed), benchmark::Counter::kAvgIterations);
  state.counters["x_realtime"] = show_s / wall_s;
}

void BM_WholeShowComposingEveryFrame(benchmark::State& state) { whole_show(state, Taking::every); }
BENCHMARK(BM_WholeShowComposingEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WholeShowComposingChangedFrames(benchmark::State& state) { whole_show(state, Taking::changed); }
BENCHMARK(BM_WholeShowComposingChangedFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WholeShowTakingPictures(benchmark::State& state) { whole_show(state, Taking::pictures); }
BENCHMARK(BM_WholeShowTakingPictures)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
