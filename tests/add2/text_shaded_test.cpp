// Shaded text: the 2 x 2 blocks, the one-pixel edge, the filled inner corners, and the order in
// which the colour function is asked for them.
#include "text_fixture.h"

namespace {

std::int16_t ByKind(std::int16_t o, std::int16_t, std::int16_t) { return o ? 200 : 100; }

}  // namespace

TEST_F(TextTest, ShadedLonePixelWritesTwelvePixelsInCellOrder) {
  SetRow(1, 5, 1 << 3);
  SChar256(0, 0, 1, Numbered);
  const std::vector<Written> expected = {
      {11, 9, {0, 3, 4}},  {10, 9, {0, 3, 4}},                                          // cell above
      {12, 10, {0, 2, 5}}, {12, 11, {0, 2, 5}},                                         // cell right
      {10, 10, {1, 3, 5}}, {11, 10, {1, 3, 5}}, {10, 11, {1, 3, 5}}, {11, 11, {1, 3, 5}},  // the block
      {9, 10, {0, 4, 5}},  {9, 11, {0, 4, 5}},                                          // cell left
      {11, 12, {0, 3, 6}}, {10, 12, {0, 3, 6}},                                         // cell below
  };
  EXPECT_EQ(WrittenInCallOrder(), expected);
}

TEST_F(TextTest, ShadedDiagonalNeighboursGetTheirInnerCornersFilled) {
  SetRow(1, 5, 1 << 3);
  SetRow(1, 6, 1 << 2);
  SChar256(0, 0, 1, Numbered);
  const std::vector<Written> written = WrittenInCallOrder();
  std::map<std::pair<int, int>, GcolCall> at;
  for (const Written& w : written) at[{w.x, w.y}] = w.call;
  EXPECT_EQ(at[(std::pair{12, 11})], (GcolCall{1, 2, 5}));
  EXPECT_EQ(at[(std::pair{11, 12})], (GcolCall{1, 3, 6}));
  // The outer corners of the pair stay open, and every other ring pixel is an edge.
  EXPECT_FALSE(at.contains({9, 9}));
  EXPECT_FALSE(at.contains({14, 14}));
  int corners = 0;
  for (const Written& w : written)
    if (w.call.o == 1 && !((w.call.ox == 3 && w.call.oy == 5) || (w.call.ox == 2 && w.call.oy == 6))) ++corners;
  EXPECT_EQ(corners, 2);
  EXPECT_EQ(written.size(), 8u + 2u + 12u);  // blocks, filled corners, edges
}

TEST_F(TextTest, ShadedFullRowGetsEdgesAlongItsSidesAndEnds) {
  SetRow(1, 0, 0xFF);
  SChar256(20, 10, 1, ByKind);
  Picture expected;
  for (int x = 22; x <= 37; ++x) {
    expected[{x, 10}] = expected[{x, 11}] = 200;
    expected[{x, 9}] = expected[{x, 12}] = 100;  // top edge at y1 - 1, bottom at y1 + 2
  }
  for (int y : {10, 11}) expected[{21, y}] = expected[{38, y}] = 100;  // columns 8 and -1
  EXPECT_EQ(ReadPicture(), expected);
}

TEST_F(TextTest, ShadedFullGlyphFillsItsBoxButTheOuterCorners) {
  for (int r = 0; r < 16; ++r) SetRow(1, r, 0xFF);
  SChar256(20, 10, 1, Seven);
  const Picture pic = ReadPicture();
  // x1 + 1 to x1 + 18, y1 - 1 to y1 + 2 YFont, the four corners open.
  EXPECT_EQ(pic.size(), 18u * 34u - 4u);
  for (const auto& [xy, c] : pic) {
    EXPECT_GE(xy.first, 21);
    EXPECT_LE(xy.first, 38);
    EXPECT_GE(xy.second, 9);
    EXPECT_LE(xy.second, 42);
  }
  for (auto corner : {std::pair{21, 9}, {38, 9}, {21, 42}, {38, 42}}) EXPECT_FALSE(pic.contains(corner));
  EXPECT_EQ(Calls().size(), pic.size());  // no pixel written twice
  EXPECT_EQ(std::count_if(Calls().begin(), Calls().end(), [](const GcolCall& c) { return c.o == 1; }), 512);
  EXPECT_EQ(Calls().front(), (GcolCall{0, 0, -1}));  // the ring above bit 0 comes first
}

TEST_F(TextTest, ShadedStringLaterCharacterWinsTheSharedColumn) {
  SetRow(1, 0, 0x01);  // bit 0: its ring column -1 lies at x1 + 18
  SetRow(2, 0, 0x80);  // bit 7 of the next character, also at x1 + 16 + 2
  SPrint256(0, 0, "\x01\x02", ByKind);
  EXPECT_EQ(PixelAt(18, 0), 200);
  EXPECT_EQ(PixelAt(18, 1), 200);
  EXPECT_EQ(PixelAt(16, 0), 200);
  EXPECT_EQ(PixelAt(15, 0), 100);
}
