// Costs of the adapter's hot paths: a pixel through the port bus and the memory path (beside a
// plain byte store, for the ratio), a full latch fill, one frame's composition and its
// expansion to RGB.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

#include "add2/vgamax.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

// The show's picture: unchained, scan doubled, split at 416, upper window at row 32.
void show_mode() {
  pc::load_program();
  VGAMax();
  Line240();
  LineCompare(416);
  StartOff(2560);
  auto& a = pc::adapter();
  std::uint32_t seed = 1;
  for (int p = 0; p < 4; ++p)
    for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o) {
      seed = seed * 22695477u + 1u;
      a.set_plane(p, o, std::uint8_t(seed >> 16));
    }
}

// The same addressing as Point, into host memory. The array escapes, so every store is kept.
void BM_PlainStore(benchmark::State& state) {
  static std::array<std::uint8_t, 65536> mem{};
  benchmark::DoNotOptimize(mem.data());
  int x = 0, y = 0;
  for (auto _ : state) {
    mem[(80 * y + (x >> 2)) & 0xFFFF] = std::uint8_t(x);
    benchmark::ClobberMemory();
    if (++x == 320) x = 0, y = (y + 1) & 255;
  }
}
BENCHMARK(BM_PlainStore);

void BM_Point(benchmark::State& state) {
  show_mode();
  int x = 0, y = 0;
  for (auto _ : state) {
    Point(std::int16_t(x), std::int16_t(y), std::int16_t(x));
    benchmark::ClobberMemory();
    if (++x == 320) x = 0, y = (y + 1) & 255;
  }
}
BENCHMARK(BM_Point);

void BM_ClearMem(benchmark::State& state) {
  show_mode();
  for (auto _ : state) {
    ClearMem(0, -1);  // 65535: every byte of all four planes
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 65535);
}
BENCHMARK(BM_ClearMem)->Unit(benchmark::kMicrosecond);

// Composes frames of DAC indices straight from what the adapter holds now.
void compose_frames(benchmark::State& state) {
  auto frame = std::make_unique<pc::vga::Frame>();
  for (auto _ : state) {
    pc::adapter().compose(*frame);
    benchmark::DoNotOptimize(frame->pixels.data());
    benchmark::ClobberMemory();
  }
}

void BM_Compose(benchmark::State& state) {
  show_mode();
  compose_frames(state);
}
BENCHMARK(BM_Compose)->Unit(benchmark::kMicrosecond);

// Without scan doubling every scan line is a row of its own: the composer's worst case.
void BM_ComposeLine480(benchmark::State& state) {
  show_mode();
  Line480();
  compose_frames(state);
}
BENCHMARK(BM_ComposeLine480)->Unit(benchmark::kMicrosecond);

}  // namespace
