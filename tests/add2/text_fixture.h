// A fresh machine in the planar mode with a small glyph table of the test's own, a colour
// function that records its calls, and the picture read back from the planes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "add2/text.h"
#include "add2/vgamax.h"
#include "pc/machine.h"
#include "pc/program.h"

struct GcolCall {
  std::int16_t o, ox, oy;
  auto operator<=>(const GcolCall&) const = default;
};

// Pixel (x, y) -> colour, for every non-zero pixel of the planes.
using Picture = std::map<std::pair<int, int>, int>;

inline std::vector<GcolCall>& Calls() {
  static std::vector<GcolCall> calls;
  return calls;
}

// Colours each pixel with the number of its call (1, 2, ...), so the picture tells which call
// each pixel followed.
inline std::int16_t Numbered(std::int16_t o, std::int16_t ox, std::int16_t oy) {
  Calls().push_back({o, ox, oy});
  return std::int16_t(Calls().size());
}

// Records the call and colours every pixel 7.
inline std::int16_t Seven(std::int16_t o, std::int16_t ox, std::int16_t oy) {
  Calls().push_back({o, ox, oy});
  return 7;
}

inline int PixelAt(int x, int y) { return pc::adapter().plane(x & 3, std::uint32_t(80 * y + (x >> 2))); }

inline Picture ReadPicture() {
  Picture pic;
  for (int p = 0; p < 4; ++p)
    for (std::uint32_t off = 0; off < 65536; ++off)
      if (int v = pc::adapter().plane(p, off)) pic[{int(off % 80) * 4 + p, int(off / 80)}] = v;
  return pic;
}

// A written pixel with the call that coloured it, for drawings made with Numbered.
struct Written {
  int x, y;
  GcolCall call;
  auto operator<=>(const Written&) const = default;
};

// The pixels in the order of the calls; fails when a call has no pixel or a pixel no call.
inline std::vector<Written> WrittenInCallOrder() {
  const Picture pic = ReadPicture();
  std::vector<Written> out(Calls().size(), Written{-1, -1, {}});
  for (const auto& [xy, colour] : pic) {
    EXPECT_GE(colour, 1);
    EXPECT_LE(colour, int(Calls().size())) << "pixel without a call at " << xy.first << "," << xy.second;
    if (colour < 1 || colour > int(Calls().size())) continue;
    out[colour - 1] = {xy.first, xy.second, Calls()[colour - 1]};
  }
  for (std::size_t k = 0; k < out.size(); ++k) EXPECT_GE(out[k].x, 0) << "call " << k + 1 << " wrote no pixel";
  return out;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::load_program();
    VGAMax();
    Calls().clear();
    table_.fill(0);
    UseTable(16);
  }
  // A program loaded afresh, drawing with the test's glyph table as before.
  void ReloadOnTheSameTable() {
    const std::int16_t height = YFont;
    pc::load_program();
    VGAMax();
    UseTable(height);
  }

  // The test's glyph table at offset 0 of a 64 KiB segment, glyph height `height`.
  void UseTable(std::int16_t height) {
    CharAdd = table_.data();
    CharOff = 0;
    YFont = height;
  }
  void SetRow(int glyph, int row, std::uint8_t bits) { table_[std::size_t(glyph * YFont + row)] = bits; }

  std::array<std::uint8_t, 65536> table_{};
};
