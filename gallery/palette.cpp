// The gallery's palette, made once from a few rules: the sixteen plain colours of the PC, seven
// groups of 16 shades for the shaded styles and the balls, a ramp and a colour wheel.
#include <array>
#include <cstdint>

#include "gallery/palette.h"

namespace {

constexpr std::uint8_t kPlain[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// The hue of each shade group at full light; shade s takes s / 15 of it, and the top shades
// mix in white, as a lit ball's highlight does.
constexpr std::uint8_t kHues[8][3] = {{0, 0, 0},   {63, 63, 63}, {63, 8, 8},  {63, 34, 4},
                                      {63, 60, 10}, {10, 58, 14}, {8, 56, 60}, {22, 26, 63}};

// A hue of the wheel, h from 0 to 63: red, yellow, green, cyan, blue, magenta and back.
std::array<std::uint8_t, 3> Wheel(int h) {
  const int sector = h * 6 / 64, f = h * 6 % 64;
  const int up = f, down = 63 - f;
  switch (sector) {
    case 0: return {63, std::uint8_t(up), 0};
    case 1: return {std::uint8_t(down), 63, 0};
    case 2: return {0, 63, std::uint8_t(up)};
    case 3: return {0, std::uint8_t(down), 63};
    case 4: return {std::uint8_t(up), 0, 63};
    default: return {63, 0, std::uint8_t(down)};
  }
}

constexpr int Mix(int hue, int s) {
  const int lit = hue * s / 15;
  return s > 12 ? lit + (63 - lit) * (s - 12) / 4 : lit;
}

}  // namespace

const std::array<std::uint8_t, 768> GalleryPal = [] {
  std::array<std::uint8_t, 768> p{};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) p[3 * i + c] = kPlain[i][c];
  for (int g = 1; g < 8; ++g)
    for (int s = 0; s < 16; ++s)
      for (int c = 0; c < 3; ++c) p[3 * (16 * g + s) + c] = std::uint8_t(Mix(kHues[g][c], s));
  for (int i = 0; i < 64; ++i) {
    const int blue = i < 32 ? 12 + i * 51 / 31 : 63, other = i < 32 ? i / 4 : (i - 32) * 63 / 31;
    p[3 * (kRamp + i)] = std::uint8_t(other);
    p[3 * (kRamp + i) + 1] = std::uint8_t(other);
    p[3 * (kRamp + i) + 2] = std::uint8_t(blue);
  }
  for (int h = 0; h < 64; ++h) {
    const auto w = Wheel(h);
    for (int c = 0; c < 3; ++c) p[3 * (kWheel + h) + c] = w[std::size_t(c)];
  }
  return p;
}();
