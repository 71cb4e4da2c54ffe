// The cost of the sound's own work: one second of PC speaker output at 48 kHz from a mix at the
// show's default rate (the pulses of every sample period through the cone and the anti-alias
// filter), and one second of a device's stream resampled to a device off the clock.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/device_stream.h"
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

// One second of stereo sound through the device's stream at the rate given, the device 0.3 %
// slow (so every frame is interpolated at a fractional position and the control works), in
// the device's buffers of the sizes the output asks for.
void BM_DeviceStreamSecond(benchmark::State& state) {
  const int rate = int(state.range(0));
  const std::size_t buffer = rate <= 12000 ? 256 : rate <= 24000 ? 512 : 1024;
  host::DeviceStream stream(rate, rate, 2, buffer);
  std::vector<std::int16_t> in(std::size_t(rate) * 2), out(buffer * 2);
  std::uint32_t seed = 1;
  for (auto& v : in) {
    seed = seed * 22695477u + 1u;
    v = std::int16_t(seed >> 16);
  }
  const std::size_t pulls = std::size_t(double(rate) / double(buffer) * 0.997);
  const std::size_t per_pull = std::size_t(rate) / pulls;
  std::size_t pushed = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < pulls; ++i) {
      stream.push(in.data() + (pushed % std::size_t(rate)) * 2, per_pull);
      pushed += per_pull;
      stream.pull(out.data(), buffer, true);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
}
BENCHMARK(BM_DeviceStreamSecond)->Arg(6000)->Arg(44100)->Unit(benchmark::kMicrosecond);

}  // namespace
