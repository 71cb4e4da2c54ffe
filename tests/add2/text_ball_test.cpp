// Ball text: the shaded ball, its colour group, the write mode it selects, and the ball letters
// laid out from the glyphs without the drawing offset.
#include <cstring>

#include "pc/bios.h"
#include "text_fixture.h"

namespace {

// Shade of cell pixel (i, j), row by row; 0 where the ball writes nothing.
constexpr int kShade[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},      {0, 0, 2, 5, 6, 5, 2, 0},       {0, 2, 7, 10, 11, 10, 7, 2},
    {0, 5, 10, 13, 14, 13, 10, 5}, {0, 6, 11, 14, 15, 14, 11, 6}, {0, 5, 10, 13, 14, 13, 10, 5},
    {0, 2, 7, 10, 11, 10, 7, 2},   {0, 0, 2, 5, 6, 5, 2, 0},
};

// The expected ball with its top left corner at (dx, dy). Cells of shade 0 are left out because
// ReadPicture lists only non-zero pixels. Group 4 with shade 15 gives 79, and the mask keeps the
// sum to a byte.
Picture Ball(int dx, int dy, int group) {
  Picture pic;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i)
      if (kShade[j][i]) pic[{dx + i, dy + j}] = (16 * group + kShade[j][i]) & 0xFF;
  return pic;
}

std::int16_t Group4(std::int16_t, std::int16_t, std::int16_t) { return 4; }

}  // namespace

TEST_F(TextTest, BallIsTheFortyFivePixelsOfTheShadeTable) {
  // On a non-zero background the cells the ball skips show up as 0xEE, where a written 0 would go
  // unseen.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pc::adapter().set_plane(x & 3, std::uint32_t(80 * y + x / 4), 0xEE);
  PutBall(0, 0, 4);
  Picture expected;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) expected[{x, y}] = kShade[y][x] ? 64 + kShade[y][x] : 0xEE;
  EXPECT_EQ(ReadPicture(), expected);
  EXPECT_EQ(PixelAt(4, 4), 79);
  EXPECT_EQ(Ball(0, 0, 4).size(), 45u);
}

TEST_F(TextTest, BallGroupUsesOnlyItsLowFourBits) {
  // 20 & 15 = 4, so group 20 must look like group 4.
  PutBall(40, 8, 20);
  EXPECT_EQ(ReadPicture(), Ball(40, 8, 4));
  PutBall(80, 8, 15);
  EXPECT_EQ(PixelAt(84, 12), 255);
}

TEST_F(TextTest, BallSelectsWriteModeZeroItself) {
  ClearMem(0, 100);  // leaves write mode 1
  // In write mode 1 the adapter stores its latches and not the CPU's byte, so the shades would be
  // lost if PutBall relied on the mode it finds.
  ASSERT_EQ(pc::adapter().gc(5) & 3, 1);
  PutBall(8, 16, 4);
  EXPECT_EQ(pc::adapter().gc(5) & 3, 0);
  EXPECT_EQ(ReadPicture(), Ball(8, 16, 4));
}

TEST_F(TextTest, BallCharacterAsksOnceForEachBallAndIgnoresSoff) {
  // Bits 0 and 7 of the row are set. The call gets the bit number, and bit 0 is the rightmost
  // cell, 7 * 8 = 56 pixels in.
  SetRow(1, 0, 0x81);
  SetRow(1, 1, 0x08);
  SOFF = 1280;
  BPrint256(64, 16, "\x02\x01", Numbered);  // glyph 2 is empty and still takes 64 pixels
  const std::vector<GcolCall> calls = {{1, 0, 0}, {1, 7, 0}, {1, 3, 1}};
  EXPECT_EQ(Calls(), calls);
  Picture expected;
  // The empty glyph moves the start from 64 to 128. Numbered returns the call's number, which
  // becomes the ball's group.
  for (const auto& [dx, dy, g] : {std::tuple{128 + 56, 16, 1}, {128, 16, 2}, {128 + 32, 24, 3}})
    expected.merge(Ball(dx, dy, g));
  EXPECT_EQ(ReadPicture(), expected);
}

TEST(BallTitle, FiveRomLettersFillTheWidth) {
  pc::load_program();
  VGAMax();
  GetCharSet(6, 16);
  const char* title = "GLIMO";
  // Five letters of 64 pixels make 320, and 16 glyph rows of 8 pixels run from 128 to 255.
  BPrint256(0, 128, title, Group4);
  Picture expected;
  for (std::size_t a = 0; a < std::strlen(title); ++a)
    for (int cy = 0; cy < 16; ++cy)
      for (int cx = 0; cx < 8; ++cx)
        if ((pc::bios::kRomFont8x16[std::uint8_t(title[a]) * 16u + std::size_t(cy)] >> cx) & 1)
          expected.merge(Ball(int(64 * a) + 8 * (7 - cx), 128 + 8 * cy, 4));
  const Picture pic = ReadPicture();
  EXPECT_EQ(pic, expected);
  for (const auto& [xy, c] : pic) {
    EXPECT_LT(xy.first, 320);
    EXPECT_GE(xy.second, 128);
    EXPECT_LT(xy.second, 256);
    // Group 4 starts at 64 and the shades run from 2 to 15, hence 66 to 79.
    EXPECT_GE(c, 66);
    EXPECT_LE(c, 79);
  }
}
