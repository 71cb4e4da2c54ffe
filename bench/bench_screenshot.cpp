// A screenshot as a run with --screenshot takes it: the frame shown at 100 s of the show (the
// title in red balls over the sky, a line of text) written to a PNG in the temporary directory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/quiet_stdout.h"
#include "host/files/png.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/vga.h"
#include "show/showmain.h"

namespace {

constexpr std::int64_t kShotNs = 100'000'000'000;

// The frame shown at kShotNs, from a silent run of the show in virtual time.
std::unique_ptr<pc::vga::Frame> frame_of_the_show() {
  auto frame = std::make_unique<pc::vga::Frame>();
  pc::load_program(pc::TimeKind::virtual_time);
  const std::int64_t wanted = pc::frame_at(kShotNs);
  pc::set_frame_hook([&](std::int64_t index, const pc::vga::Adapter& a) {
    if (index == wanted) a.compose(*frame);
    if (index >= wanted) pc::request_exit(0);
  });
  StartUp s;
  std::strcpy(s.md, "no-such-tune.mod");
  {
    QuietStdout quiet;
    try {
      RunShow(s);
    } catch (const pc::ExitRequest&) {
    }
  }
  pc::set_frame_hook(nullptr);
  return frame;
}

void BM_Screenshot(benchmark::State& state) {
  const auto frame = frame_of_the_show();
  const std::string path = (std::filesystem::temp_directory_path() / "glimo-bench-shot.png").string();
  for (auto _ : state) {
    std::string error;
    if (!host::write_png(path, *frame, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["bytes"] = double(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);

}  // namespace
