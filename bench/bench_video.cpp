// The whole show rendered into a video file at 640 x 480, with its sound, as the program does
// it for --video-file: wall time per run and how many times faster than real time that is.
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

void BM_WholeShowToVideoFile(benchmark::State& state, const char* name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::string tune = GLIMO_BUILD_DIR "/Dorp.mod";
  double show_s = 0, wall_s = 0;
  for (auto _ : state) {
    pc::load_program(pc::TimeKind::virtual_time);
    pc::sound::install(&host::audio::card());
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    auto video = host::VideoFile::create({path, 640, 480, 0, -1}, error);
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
      video->frame(index, frame, std::exchange(given, frame.serial) != frame.serial);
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
    benchmark::DoNotOptimize(std::filesystem::file_size(path));
    pc::set_frame_hook(nullptr);
    std::filesystem::remove(path);
  }
  state.counters["show_s"] = benchmark::Counter(show_s, benchmark::Counter::kAvgIterations);
  state.counters["x_realtime"] = show_s / wall_s;
}
BENCHMARK_CAPTURE(BM_WholeShowToVideoFile, Mkv, "glimo-bench.mkv")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_WholeShowToVideoFile, Mp4, "glimo-bench.mp4")->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
