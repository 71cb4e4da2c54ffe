// The show's built-in palette, made at compile time from its rules: the eight primaries twice,
// seven 16-step ramps, and two blocks of mixed colours with copies of the ramps between them.
// The file keeps the name of the palette's own module in the show's sources (PALETTE1), which
// holds this table and nothing else.
#include "show/palette1.h"

namespace {

struct Table {
  std::uint8_t bytes[768];
};

// (red, green) level pairs of the mixed blocks, as indexes into the block's four levels.
constexpr int kPairs[10][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};

constexpr void set(Table& t, int i, int r, int g, int b) {
  t.bytes[3 * i] = std::uint8_t(r);
  t.bytes[3 * i + 1] = std::uint8_t(g);
  t.bytes[3 * i + 2] = std::uint8_t(b);
}

constexpr void copy_entry(Table& t, int to, int from) {
  for (int c = 0; c < 3; ++c) t.bytes[3 * to + c] = t.bytes[3 * from + c];
}

// Forty entries from `first`: 4 blues for each of the ten (red, green) pairs.
constexpr void mixed_block(Table& t, int first, const int (&level)[4]) {
  for (int g = 0; g < 10; ++g)
    for (int b = 0; b < 4; ++b) set(t, first + 4 * g + b, level[kPairs[g][0]], level[kPairs[g][1]], level[b]);
}

constexpr Table make_palette1() {
  Table t{};
  // Bit 2 red, bit 1 green, bit 0 blue: black, blue, green, cyan, red, magenta, yellow, white.
  for (int i = 0; i < 8; ++i) set(t, i, i & 4 ? 63 : 0, i & 2 ? 63 : 0, i & 1 ? 63 : 0);
  for (int i = 8; i < 16; ++i) copy_entry(t, i, i - 8);
  for (int r = 1; r < 8; ++r)
    for (int k = 0; k < 16; ++k) set(t, 16 * r + k, r & 4 ? 4 * k : 0, r & 2 ? 4 * k : 0, r & 1 ? 4 * k : 0);
  constexpr int kLevels1[4] = {0, 21, 42, 63};
  constexpr int kLevels2[4] = {0, 11, 32, 52};
  mixed_block(t, 128, kLevels1);
  for (int i = 168; i < 196; ++i) copy_entry(t, i, i - 128);
  mixed_block(t, 196, kLevels2);
  for (int i = 236; i < 256; ++i) copy_entry(t, i, i - 128);
  return t;
}

constexpr Table kPalette1 = make_palette1();

}  // namespace

const std::uint8_t (&Palette1)[768] = kPalette1.bytes;
