// Speed of the shape routines on the modelled adapter: a solid fill of a 100-point polygon and
// a long diagonal line.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "add2/shapes.h"
#include "add2/vgamax.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

// A star of 100 points around the picture's centre, radii alternating 110 and 60, closed.
std::vector<std::int16_t> star() {
  std::vector<std::int16_t> p;
  for (int k = 0; k <= 100; ++k) {
    const double r = (k % 2 == 0) ? 110.0 : 60.0, a = 2 * std::numbers::pi * (k % 100) / 100.0;
    p.push_back(std::int16_t(160 + r * std::cos(a)));
    p.push_back(std::int16_t(120 + 0.95 * r * std::sin(a)));
  }
  return p;
}

void BM_SPoly256_100Points(benchmark::State& state) {
  pc::load_program();
  VGAMax();
  const std::vector<std::int16_t> shape = star();
  for (auto _ : state) {
    std::vector<std::int16_t> p = shape;  // the fill widens vertical edges in place
    SPoly256(p.data(), 100, 7);
    benchmark::DoNotOptimize(AreaPoly);
  }
  state.counters["pixels"] = double(AreaPoly);
}
BENCHMARK(BM_SPoly256_100Points);

void BM_Line256_LongDiagonal(benchmark::State& state) {
  pc::load_program();
  VGAMax();
  for (auto _ : state) Line256(0, 0, 319, 239, 0x55);
}
BENCHMARK(BM_Line256_LongDiagonal);

}  // namespace
