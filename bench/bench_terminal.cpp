// The cost of one frame in the terminal: a picture whose every row of cells changed (it moves
// up a scan line each frame, as the bouncing window does), drawn as 24-bit half-block cells, or
// as a sixel image where the terminal says its cell size, into a pseudo-terminal whose other
// side is read as fast as it fills.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/terminal/terminal_video.h"
#include "pc/vga.h"

namespace {

void BM_TerminalFrame(benchmark::State& state) {
  const int columns = int(state.range(0)), rows = int(state.range(1)), cell_w = int(state.range(2));
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  // With a cell size, the terminal shows sixel images; without, cells.
  ws.ws_xpixel = static_cast<unsigned short>(columns * cell_w);
  ws.ws_ypixel = static_cast<unsigned short>(rows * 2 * cell_w);
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::atomic<bool> stop{false};
  std::atomic<long> bytes{0};
  std::thread reader([&] {
    char buf[65536];
    pollfd p{master, POLLIN, 0};
    while (!stop.load())
      if (poll(&p, 1, 10) > 0) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) bytes += n;
      }
  });
  char* cells[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("COLORTERM=truecolor"), nullptr};
  char* sixels[] = {const_cast<char*>("TERM=foot"), nullptr};
  std::string error;
  auto video = host::TerminalVideo::open(slave, cell_w ? sixels : cells, error);

  // Bands of the red ramp (entries 0 to 59) with a block of blue (entry 60) in the middle, one
  // frame for each scan line the picture has moved up.
  constexpr int kW = pc::vga::kWidth, kH = pc::vga::kHeight;
  std::vector<std::uint8_t> source(std::size_t(kW) * kH * 2);
  for (int y = 0; y < 2 * kH; ++y)
    for (int x = 0; x < kW; ++x)
      source[std::size_t(y) * kW + x] =
          std::uint8_t((x > kW / 3 && x < 2 * kW / 3 && y % kH > kH / 3 && y % kH < 2 * kH / 3) ? 60 : y % 60);
  auto frame = std::make_unique<pc::vga::Frame>();
  frame->graphics = true;
  frame->shown_lines = kH;
  for (std::uint32_t i = 0; i < 60; ++i) frame->palette[i] = (4 * i) << 16;
  frame->palette[60] = 0x0000F3u;
  int offset = 0;
  for (auto _ : state) {
    std::copy_n(source.data() + std::size_t(offset) * kW, frame->pixels.size(), frame->pixels.data());
    ++frame->serial;
    video->present(*frame);
    offset = (offset + 1) % kH;
  }
  state.counters["bytes/frame"] = benchmark::Counter(double(bytes.load()) / double(state.iterations()));
  video.reset();
  stop.store(true);
  reader.join();
  close(master);
  close(slave);
}
BENCHMARK(BM_TerminalFrame)->Args({80, 24, 0})->Args({160, 50, 0})->Args({80, 24, 10})->Unit(benchmark::kMicrosecond);

}  // namespace
