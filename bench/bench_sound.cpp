// The cost of the PC speaker's sound: one second of output at 48 kHz from a mix at the show's
// default rate, the pulses of every sample period through the cone and the anti-alias filter.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "modkit/speaker.h"

namespace {

void BM_SpeakerSecond(benchmark::State& state) {
  const unsigned mix_hz = 6000;
  modkit::Speaker speaker(mix_hz, 1193182 / mix_hz);
  std::vector<std::int16_t> out(modkit::Speaker::kOutputHz);
  std::uint32_t seed = 1;
  const modkit::Speaker::Mix mix = [&seed](std::int16_t* m, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      seed = seed * 22695477u + 1u;
      m[i] = std::int16_t(seed >> 16);
    }
    return n;
  };
  for (auto _ : state) {
    speaker.render(out.data(), out.size(), mix);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SpeakerSecond)->Unit(benchmark::kMillisecond);

}  // namespace
