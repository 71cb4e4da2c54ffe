// Text styles on the modelled adapter with the ROM set: a full 40-character plain line, the
// 16-character shaded slogan and the five-letter ball title, as the show draws them.
#include <benchmark/benchmark.h>

#include "add2/text.h"
#include "add2/vgamax.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

std::int16_t Bright(std::int16_t, std::int16_t, std::int16_t) { return 31; }
std::int16_t Slogan(std::int16_t o, std::int16_t, std::int16_t) {
  return std::int16_t(o == 1 ? 196 + std::int32_t(pc::rand()) * 16 / 32768 : 127);
}
std::int16_t Title(std::int16_t, std::int16_t, std::int16_t) { return 4; }

void SetUpScreen() {
  pc::load_program();
  VGAMax();
  GetCharSet(6, 16);
}

void BM_Print256_40Chars(benchmark::State& state) {
  SetUpScreen();
  const char* line = "The quick brown fox jumps over the lazy.";
  for (auto _ : state) Print256(0, 0, line, Bright);
}
BENCHMARK(BM_Print256_40Chars);

void BM_SPrint256_16Chars(benchmark::State& state) {
  SetUpScreen();
  for (auto _ : state) SPrint256(0, 164, "  It's Fantastic", Slogan);
}
BENCHMARK(BM_SPrint256_16Chars);

void BM_BPrint256_5Chars(benchmark::State& state) {
  SetUpScreen();
  for (auto _ : state) BPrint256(0, 128, "GLIMO", Title);
}
BENCHMARK(BM_BPrint256_5Chars);

}  // namespace
