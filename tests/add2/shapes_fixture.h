// A fresh machine in the unchained mode and views of its picture for the shape tests: pixels of
// the planar layout, bytes of the linear one, and the set of pixels that differ from a fill.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "add2/vgamax.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace shapes_test {

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

inline void fresh_unchained() {
  pc::load_program();
  VGAMax();
}

inline void fresh_mode13() {
  pc::load_program();
  pc::Regs r;
  r.ax = 0x0013;
  pc::int10h(r);
}

inline void fill_planes(std::uint8_t v) {
  for (int p = 0; p < 4; ++p)
    for (std::uint32_t o = 0; o < 65536; ++o) pc::adapter().set_plane(p, o, v);
}

// Pixel (x, y) of the unchained picture: plane x mod 4, byte 80 y + x / 4.
inline std::uint8_t pixel(int x, int y) {
  return pc::adapter().plane(x & 3, std::uint32_t(80 * y + (x >> 2)));
}

// Byte o of the chained (mode 13h) picture: plane o mod 4 at the address with its low bits
// cleared.
inline std::uint8_t linear(int x, int y) {
  const std::uint32_t o = std::uint32_t(320 * y + x);
  return pc::adapter().plane(int(o & 3), o & 0xFFFC);
}

// Every pixel of the planes, as (x, y) of the unchained picture, whose byte is not `background`.
inline PixelSet changed(std::uint8_t background = 0) {
  PixelSet s;
  for (int p = 0; p < 4; ++p)
    for (std::uint32_t o = 0; o < 65536; ++o)
      if (pc::adapter().plane(p, o) != background) s.insert({int(o % 80) * 4 + p, int(o / 80)});
  return s;
}

// Rows y0 to y1, each from column a to b: rows[i] = {y, a, b}.
struct Span {
  int y, a, b;
};
template <std::size_t N>
PixelSet spans(const Span (&rows)[N]) {
  PixelSet s;
  for (const Span& r : rows)
    for (int x = r.a; x <= r.b; ++x) s.insert({x, r.y});
  return s;
}

// The n-th value (1-based) of the runtime's generator from its start state.
inline int nth_rand(int n) {
  std::uint32_t s = 1;
  for (int i = 0; i < n; ++i) s = s * 22695477u + 1u;
  return int((s >> 16) & 0x7FFF);
}

}  // namespace shapes_test
