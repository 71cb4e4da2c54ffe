// The show rendered into a video file, with its sound, as the program does it for
// --video-file: wall time per run, how many times faster than real time that is, and the
// file's size. The whole show at 640 x 480 and as a 1440 x 1080 MP4; a GIF of 100 s to 120 s
// (most frames there repeat the one before) as it is written, and, for comparison, with every
// picture written again as the GIF was before repeated pictures were held.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "bench/quiet_stdout.h"
#include "host/ffmpeg/video_file.h"
#include "host/sdl/audio.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/sound.h"
#include "pc/vga.h"
#include "show/showmain.h"

namespace {

struct Clip {
  const char* name;
  int width = 640, height = 480;
  double start_s = 0, end_s = -1;
  bool every_picture = false;  // each frame given as a changed one
};

void BM_VideoFile(benchmark::State& state, Clip clip) {
  const char* name = clip.name;
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::string tune = GLIMO_BUILD_DIR "/Dorp.mod";
  double show_s = 0, wall_s = 0, bytes = 0;
  for (auto _ : state) {
    pc::load_program(pc::TimeKind::virtual_time);
    pc::sound::install(&host::audio::card());
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    auto video = host::VideoFile::create({path, clip.width, clip.height, std::int64_t(clip.start_s * 1e9),
                                          clip.end_s < 0 ? -1 : std::int64_t(clip.end_s * 1e9)},
                                         error);
    if (!video) {
      state.SkipWithError(error.c_str());
      return;
    }
    host::audio::configure({false, true, {video.get()}});
    pc::vga::FrameTaker pictures;
    std::uint64_t given = 0;
    pc::set_frame_hook([&](std::int64_t index, const pc::vga::Adapter& a) {
      host::audio::advance_to(pc::frame_start_ns(index));
      const pc::vga::Frame& frame = pictures.take(a);
      if (!video->wants(index)) return;  // changed: against the picture the file was given last
      video->frame(index, frame, std::exchange(given, frame.serial) != frame.serial || clip.every_picture);
    });
    char program[] = "glimo";
    char* argv[] = {program, tune.data(), nullptr};
    try {
      QuietStdout quiet;
      showmain(2, argv);
    } catch (const pc::ExitRequest&) {
    }
    host::audio::advance_to(pc::now_ns());
    host::audio::shutdown();
    if (!video->finish(error)) state.SkipWithError(error.c_str());
    wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    show_s += double(pc::now_ns()) / 1e9;
    bytes += double(std::filesystem::file_size(path));
    benchmark::DoNotOptimize(bytes);
    pc::set_frame_hook(nullptr);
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
