// The show rendered into a video file, with its sound, as the program does it for
// --video-file (the one run of every front end; the progress bar, drawn only on a terminal, left
// out): wall time per run, how many times faster than real time that is, and the file's size.
// The whole show at 640 x 480 and as a 1440 x 1080 MP4; a GIF of 100 s to 120 s (most frames
// there repeat the one before) as it is written, and, for comparison, with every picture written
// again as the GIF was before repeated pictures were held.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/machine_run.h"
#include "app/session.h"
#include "bench/quiet_stdout.h"
#include "host/ffmpeg/video_file.h"
#include "host/sink.h"
#include "pc/machine.h"
#include "pc/frame.h"
#include "show/showmain.h"

namespace {

struct Clip {
  const char* name;
  int width = 640, height = 480;
  double start_s = 0, end_s = -1;
  bool every_picture = false;  // each frame given as a changed one
};

// The frames of an output, each given to it as a changed one.
class EveryPictureChanged final : public host::FrameSink {
 public:
  explicit EveryPictureChanged(host::FrameSink& sink) : sink_(sink) {}
  bool wants(std::int64_t index) const override { return sink_.wants(index); }
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool) override { sink_.frame(index, frame, true); }

 private:
  host::FrameSink& sink_;
};

void BM_VideoFile(benchmark::State& state, Clip clip) {
  const std::string path = (std::filesystem::temp_directory_path() / clip.name).string();
  std::string tune = GLIMO_BUILD_DIR "/Dorp.mod";
  char program[] = "glimo";
  app::Program show;
  show.main = showmain;
  double show_s = 0, wall_s = 0, bytes = 0;
  for (auto _ : state) {
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    auto video = host::VideoFile::create({path, clip.width, clip.height, std::int64_t(clip.start_s * 1e9),
                                          clip.end_s < 0 ? -1 : std::int64_t(clip.end_s * 1e9)},
                                         error);
    if (!video) {
      state.SkipWithError(error.c_str());
      return;
    }
    int code = 0;
    {
      app::MachineRun::Setup setup;
      setup.sound.real_time = false;
      setup.sound.sinks = {video.get()};
      app::MachineRun run(setup);
      EveryPictureChanged every(*video);
      run.frames().add(clip.every_picture ? static_cast<host::FrameSink&>(every) : *video);
      run.hook_frames();
      QuietStdout quiet;
      code = run.main(show, {program, tune.data()});
    }
    if (code != 0) {
      state.SkipWithError("the show did not end by itself (no tune built?)");
      return;
    }
    if (!video->finish(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    show_s += double(pc::now_ns()) / 1e9;
    bytes += double(std::filesystem::file_size(path));
    benchmark::DoNotOptimize(bytes);
    std::filesystem::remove(path);
  }
  state.counters["show_s"] = benchmark::Counter(show_s, benchmark::Counter::kAvgIterations);
  state.counters["x_realtime"] = show_s / wall_s;
  state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_VideoFile, WholeShowMkv, Clip{"glimo-bench.mkv"})->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoFile, WholeShowMp4, Clip{"glimo-bench.mp4"})->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoFile, WholeShowMp4At1440x1080, Clip{"glimo-bench-1440.mp4", 1440, 1080})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoFile, GifRange, Clip{"glimo-bench.gif", 640, 480, 100, 120})->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_VideoFile, GifRangeEveryPictureWritten, Clip{"glimo-bench-all.gif", 640, 480, 100, 120, true})
    ->Unit(benchmark::kSecond)
    ->Iterations(3);

}  // namespace
