// The built-in palette against its rules: primaries, ramps, the two mixed blocks and the copies.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "show/palette1.h"

namespace {

using Rgb = std::array<int, 3>;

// Components lie in threes, red, green, blue, so entry 18 starts at byte 54. Nothing checks i,
// which must stay within 0 to 255.
Rgb entry(int i) { return {Palette1[3 * i], Palette1[3 * i + 1], Palette1[3 * i + 2]}; }

TEST(Palette1, PrimariesAndTheirRepeat) {
  const Rgb primaries[8] = {{0, 0, 0},  {0, 0, 63},  {0, 63, 0},  {0, 63, 63},
                            {63, 0, 0}, {63, 0, 63}, {63, 63, 0}, {63, 63, 63}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(entry(i), primaries[i]) << i;
    EXPECT_EQ(entry(i + 8), primaries[i]) << i + 8;
  }
}

// The bits of r choose the components that rise: 4 red, 2 green, 1 blue. With r = 5 and k = 3,
// entry 83 must be (12, 0, 12). A ramp ends at 4 * 15 = 60, short of the full 63.
TEST(Palette1, SevenRampsOfSixteen) {
  for (int r = 1; r < 8; ++r)
    for (int k = 0; k < 16; ++k) {
      const Rgb want = {r & 4 ? 4 * k : 0, r & 2 ? 4 * k : 0, r & 1 ? 4 * k : 0};
      EXPECT_EQ(entry(16 * r + k), want) << 16 * r + k;
    }
}

TEST(Palette1, EntriesTheShowReliesOn) {
  EXPECT_EQ(entry(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(entry(18), (Rgb{0, 0, 8}));
  EXPECT_EQ(entry(31), (Rgb{0, 0, 60}));
  EXPECT_EQ(entry(79), (Rgb{60, 0, 0}));
  EXPECT_EQ(entry(127), (Rgb{60, 60, 60}));
}

// In both blocks blue changes fastest, as 128 to 131 show. Cases 68 entries apart pair up, the
// second block using lower levels: 133 is (0, 21, 21) and 201 is (0, 11, 11).
TEST(Palette1, MixedBlocks) {
  const struct {
    int i;
    Rgb rgb;
  } cases[] = {
      {128, {0, 0, 0}},    {129, {0, 0, 21}},   {130, {0, 0, 42}},   {131, {0, 0, 63}},
      {133, {0, 21, 21}},  {136, {21, 0, 0}},   {143, {21, 21, 63}}, {146, {42, 0, 42}},
      {160, {63, 42, 0}},  {161, {63, 42, 21}}, {162, {63, 42, 42}}, {163, {63, 42, 63}},
      {167, {63, 63, 63}}, {196, {0, 0, 0}},    {199, {0, 0, 52}},   {201, {0, 11, 11}},
      {211, {11, 11, 52}}, {213, {32, 0, 11}},  {227, {52, 11, 52}}, {235, {52, 52, 52}},
  };
  for (const auto& c : cases) EXPECT_EQ(entry(c.i), c.rgb) << c.i;
}

// Entries 168 to 195 repeat 40 to 67, from the middle of the green ramp into the red one; 236 to
// 255 repeat 108 to 127. The fixed values below catch a change that shifts source and copy alike.
TEST(Palette1, CopiesOfTheRamps) {
  for (int i = 168; i < 196; ++i) EXPECT_EQ(entry(i), entry(i - 128)) << i;
  for (int i = 236; i < 256; ++i) EXPECT_EQ(entry(i), entry(i - 128)) << i;
  EXPECT_EQ(entry(168), (Rgb{0, 32, 0}));
  EXPECT_EQ(entry(195), (Rgb{12, 0, 0}));
  EXPECT_EQ(entry(236), (Rgb{48, 48, 0}));
}

// Black appears at 0 and its repeat 8, at the start of the seven ramps (16 to 112), at the start
// of the mixed blocks (128 and 196), and where the copies pass a ramp start: 176, 192 and 240
// repeat 48, 64 and 112.
TEST(Palette1, ExactlyFourteenBlackEntries) {
  std::vector<int> black;
  for (int i = 0; i < 256; ++i)
    if (entry(i) == Rgb{0, 0, 0}) black.push_back(i);
  EXPECT_EQ(black, (std::vector<int>{0, 8, 16, 32, 48, 64, 80, 96, 112, 128, 176, 192, 196, 240}));
}

TEST(Palette1, ComponentRanges) {
  int max_all = 0, max_second_block = 0;
  for (int i = 0; i < 768; ++i) max_all = std::max<int>(max_all, Palette1[i]);
  // Entries 196 to 235, scaled by three because the loop walks components.
  for (int i = 196 * 3; i < 236 * 3; ++i) max_second_block = std::max<int>(max_second_block, Palette1[i]);
  EXPECT_EQ(max_all, 63);
  EXPECT_EQ(max_second_block, 52);
  EXPECT_EQ(sizeof Palette1, 768u);
}

}  // namespace
