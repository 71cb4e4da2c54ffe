// The colour functions the pages share, on the gallery's palette.
#include "gallery/colours.h"

#include <glimo/pc/dos.h>

#include "gallery/palette.h"

// Each function maps the o, ox and oy of a text pixel to a palette entry and keeps no state; only
// Speckle can differ between equal calls.
std::int16_t Heading(std::int16_t, std::int16_t, std::int16_t oy) { return Shade(kYellow, std::int16_t(15 - oy / 3)); }

std::int16_t Plain(std::int16_t, std::int16_t, std::int16_t) { return Shade(kGrey, 12); }

std::int16_t Rainbow(std::int16_t, std::int16_t ox, std::int16_t oy) {
  // The mask wraps the sum within 64 entries, even when ox exceeds 7: ox 0, oy 4 gives 56 + 8 =
  // 64, back to entry 0.
  return std::int16_t(kWheel + ((8 * (7 - ox) + 2 * oy) & 63));
}

// Rows repeat every 16, spanning kRamp + 16 to kRamp + 61.
std::int16_t Sky(std::int16_t, std::int16_t, std::int16_t oy) { return std::int16_t(kRamp + 16 + 3 * (oy & 15)); }

std::int16_t Ember(std::int16_t o, std::int16_t, std::int16_t oy) {
  return o == 1 ? Shade(kRed, std::int16_t(6 + (oy & 15) / 2)) : Shade(kYellow, 14);
}

// 10 * 32767 still fits 32 bits: the product is taken there.
std::int16_t Speckle(std::int16_t, std::int16_t, std::int16_t) {
  // Shades run from 6 to 15, as 327670 / 32768 truncates to 9.
  return Shade(kGreen, std::int16_t(6 + std::int32_t(pc::rand()) * 10 / 32768));
}

std::int16_t Balls(std::int16_t, std::int16_t, std::int16_t oy) {
  static constexpr std::int16_t kGroups[] = {kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kGrey};
  // Two rows share a group, so row 14 is red again.
  return kGroups[(oy / 2) % 7];
}

