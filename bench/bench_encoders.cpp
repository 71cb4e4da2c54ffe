// The MP4 against FFmpeg's command line, side by side in the same run: glimo writing 20 s of
// the show (100 s to 120 s, where most frames repeat the one before) as H.264 + AAC, and
// `ffmpeg` re-encoding the same frames and sound from the lossless file of that range with the
// same settings (libx264 veryfast, CRF 16, 8 threads, full-range BT.709 4:2:0, AAC 192 kbit/s
// at 48 kHz). Both are whole program runs, wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Wall seconds of a shell command; a failure skips the benchmark.
double timed(benchmark::State& state, const std::string& command) {
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Mp4AgainstFfmpegCli(benchmark::State& state, const char* size) {
  const fs::path dir = fs::temp_directory_path() / ("glimo-bench-mp4-" + std::string(size));
  fs::create_directories(dir);
  const auto glimo = [&](const fs::path& out) {
    return "SDL_AUDIODRIVER=dummy '" GLIMO_BUILD_DIR "/glimo' --video=none --start=100 --duration=20 --video-size=" +
           std::string(size) + " --video-file='" + out.string() + "' '" GLIMO_BUILD_DIR "/Dorp.mod' </dev/null >/dev/null";
  };
  const fs::path lossless = dir / "range.mkv", mine = dir / "glimo.mp4", theirs = dir / "ffmpeg.mp4";
  if (std::system(glimo(lossless).c_str()) != 0) {
    state.SkipWithError("no lossless file");
    return;
  }
  const std::string ffmpeg = "ffmpeg -nostdin -v error -y -i '" + lossless.string() +
                             "' -vf scale=out_range=pc:out_color_matrix=bt709:flags=neighbor,format=yuv420p"
                             " -c:v libx264 -preset veryfast -crf 16 -threads 8 -color_range pc -colorspace bt709"
                             " -color_primaries bt709 -color_trc bt709 -c:a aac -b:a 192k -ar 48000"
                             " -movflags +faststart '" + theirs.string() + "'";
  double glimo_s = 0, ffmpeg_s = 0;
  for (auto _ : state) {
    const double g = timed(state, glimo(mine));
    const double f = timed(state, ffmpeg);
    glimo_s += g;
    ffmpeg_s += f;
    state.SetIterationTime(g);
    benchmark::DoNotOptimize(fs::file_size(mine) + fs::file_size(theirs));
  }
  state.counters["glimo_s"] = benchmark::Counter(glimo_s, benchmark::Counter::kAvgIterations);
  state.counters["ffmpeg_s"] = benchmark::Counter(ffmpeg_s, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = glimo_s / ffmpeg_s;
  fs::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_Mp4AgainstFfmpegCli, 640x480, "640x480")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Mp4AgainstFfmpegCli, 1440x1080, "1440x1080")->UseManualTime()->Unit(benchmark::kSecond)->Iterations(5);

}  // namespace
