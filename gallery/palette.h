// The gallery's own palette: 0-15 plain colours, 16 groups of 16 shades from 16 on (grey, red,
// orange, yellow, green, cyan, blue), a blue ramp at 128-191 and a colour wheel at 192-255. The
// entries are made from a few rules in palette.cpp.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::uint8_t, 768> GalleryPal;
enum : std::int16_t {
  kGrey = 1, kRed = 2, kOrange = 3, kYellow = 4, kGreen = 5, kCyan = 6, kBlue = 7,  // shade groups
  kRamp = 128,   // 64 steps, dark blue to white
  kWheel = 192,  // 64 hues
};
// Entry s (0-15, dark to light) of shade group g.
constexpr std::int16_t Shade(std::int16_t g, std::int16_t s) { return std::int16_t(16 * g + s); }
