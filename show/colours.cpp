// The colour functions. The two random ones take exactly one value of the runtime's generator
// per call, so which pixel gets which colour follows from the order a text style visits them.
#include "show/colours.h"

#include "pc/dos.h"

std::int16_t func(std::int16_t o, std::int16_t, std::int16_t) {
  if (o != 1) return 127;
  return std::int16_t(std::int32_t(pc::rand()) * 16 / 32768 + 196);
}

std::int16_t func2(std::int16_t, std::int16_t, std::int16_t) { return 31; }

std::int16_t func3(std::int16_t, std::int16_t, std::int16_t) { return 18; }

// 15 * 32767 does not fit 16 bits: the product is taken in 32.
std::int16_t func2w(std::int16_t, std::int16_t, std::int16_t) {
  return std::int16_t(15 * std::int32_t(pc::rand()) / 32768 + 213);
}

std::int16_t func3w(std::int16_t, std::int16_t, std::int16_t) { return 0; }

std::int16_t funcb(std::int16_t o, std::int16_t, std::int16_t) { return o == 0 ? 1 : 4; }
