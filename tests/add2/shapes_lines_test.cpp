// Lines and boxes: the pixels each routine writes, on a fresh machine, planar and linear.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "add2/shapes.h"
#include "shapes_fixture.h"

using namespace shapes_test;

namespace {

PixelSet points(const std::vector<Pixel>& v) { return PixelSet(v.begin(), v.end()); }

// x = 0..n-1 with the given y for each.
PixelSet by_column(const std::vector<int>& ys) {
  PixelSet s;
  for (int x = 0; x < int(ys.size()); ++x) s.insert({x, ys[x]});
  return s;
}

// The index is the row here, the mirror of by_column. Steep lines need this form because they hold
// one pixel per row but may hold two in a column.
PixelSet by_row(const std::vector<int>& xs) {
  PixelSet s;
  for (int y = 0; y < int(xs.size()); ++y) s.insert({xs[y], y});
  return s;
}

}  // namespace

TEST(HLine, DrawsWholeBytesAndLeavesOutTheByteOfX2) {
  fresh_unchained();
  // Column 319 lies in byte 319 / 4 = 79, which is left out, so bytes 0 to 78 are written and the
  // last pixel is 79 * 4 - 1 = 315.
  HLine(0, 0, 319, 9);
  PixelSet want;
  for (int x = 0; x <= 315; ++x) want.insert({x, 0});
  EXPECT_EQ(changed(), want);

  fresh_unchained();
  // An x2 of 320 falls in byte 80, so byte 79 is now included and the row is full.
  HLine(0, 0, 320, 9);
  want.clear();
  for (int x = 0; x < 320; ++x) want.insert({x, 0});
  EXPECT_EQ(changed(), want);
  // HLine leaves all four planes enabled in the map mask, which is how one byte write sets four
  // pixels.
  EXPECT_EQ(pc::adapter().seq(2) & 0x0F, 0x0F);

  // Both ends are taken to their byte: 5 -> byte 1, 13 -> byte 3 (left out).
  fresh_unchained();
  HLine(2, 5, 13, 9);
  want.clear();
  for (int x = 4; x <= 11; ++x) want.insert({x, 2});
  EXPECT_EQ(changed(), want);
}

TEST(VLine, DrawsOneColumnInItsPlane) {
  fresh_unchained();
  // Column 6 is plane 6 mod 4 = 2, byte 1 of each row. Both end rows are drawn.
  VLine(6, 3, 5, 4);
  EXPECT_EQ(changed(), points({{6, 3}, {6, 4}, {6, 5}}));
  EXPECT_EQ(pixel(6, 4), 4);

  fresh_unchained();
  VLine(-1, 3, 5, 4);  // negative remainder: no plane
  EXPECT_TRUE(changed().empty());
}

// One line with its end points in drawing order, and the pixels expected from it on an empty
// picture.
struct LineCase {
  int x1, y1, x2, y2;
  PixelSet want;
};

TEST(Line256, PlotsTruncatedPixelsWhicheverWayItIsDrawn) {
  // Each y is x / 2 with the fraction dropped, so x = 3 gives 1. The reversed line must give the
  // same set, not one rounded the other way.
  const PixelSet shallow = by_column({0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5});
  const LineCase cases[] = {
      {0, 0, 10, 5, shallow},
      {10, 5, 0, 0, shallow},
      {0, 5, 10, 0, by_column({5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0})},
      {0, 0, 5, 10, by_row({0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5})},
      {0, 0, 4, 4, by_row({0, 1, 2, 3, 4})},
      {0, 4, 4, 0, by_row({4, 3, 2, 1, 0})},
      {3, 7, 3, 7, points({{3, 7}})},
      {5, 9, 5, 6, points({{5, 6}, {5, 7}, {5, 8}, {5, 9}})},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    fresh_unchained();
    Line256(c.x1, c.y1, c.x2, c.y2, 0x35);
    EXPECT_EQ(changed(), c.want);
    for (const Pixel& px : c.want) EXPECT_EQ(pixel(px.first, px.second), 0x35);
    // The line is exclusive-ored into the picture, so 0x35 over 0x35 gives 0. This holds only if
    // both passes touch the same pixels once each.
    Line256(c.x1, c.y1, c.x2, c.y2, 0x35);
    EXPECT_TRUE(changed().empty()) << "a second identical line restores the picture";
  }
}

TEST(Line256, ExclusiveOrsIntoThePictureAndMovesDownByWholeRowsOfSoff) {
  fresh_unchained();
  Bar256(0, 0, 3, 3, 0x0F);
  Line256(0, 0, 3, 3, 0x05);
  // 0x0F ^ 0x05 = 0x0A on the diagonal, while (2, 1) beside it keeps the bar's colour.
  EXPECT_EQ(pixel(1, 1), 0x0A);
  EXPECT_EQ(pixel(2, 1), 0x0F);

  fresh_unchained();
  SOFF = 170;  // 2 rows and 10 bytes: only the rows count
  Line256(3, 7, 3, 7, 1);
  // 170 / 80 = 2 whole rows, so row 7 becomes 9. The 10 bytes left over would have moved x by 40
  // pixels, but x stays 3.
  EXPECT_EQ(changed(), points({{3, 9}}));
}

TEST(Box256, OutlinesThroughPointWithSoffInPixels) {
  fresh_unchained();
  // Counted in pixels, 320 is one row, so the box starts at (1, 2). Counted in bytes it would be
  // four rows.
  SOFF = 320;
  Box256(1, 1, 3, 3, 6);
  EXPECT_EQ(changed(), points({{1, 2}, {2, 2}, {3, 2}, {1, 3}, {3, 3}, {1, 4}, {2, 4}, {3, 4}}));
}

TEST(SBox256, LightAndShadowEdgesWithCornersAsDrawn) {
  fresh_unchained();
  SBox256(10, 10, 20, 20, 1, 2);
  PixelSet want;
  // The corners are inserted twice, which the set absorbs.
  for (int i = 10; i <= 20; ++i) want.insert({{i, 10}, {i, 20}, {10, i}, {20, i}});
  EXPECT_EQ(changed(), want);
  // The side columns decide the corners: (20, 10) has the right side's 2 although the top edge is
  // 1, and (10, 20) has the left side's 1 although the bottom edge is 2.
  EXPECT_EQ(pixel(10, 10), 1);
  EXPECT_EQ(pixel(20, 10), 2);
  EXPECT_EQ(pixel(10, 20), 1);
  EXPECT_EQ(pixel(20, 20), 2);
  EXPECT_EQ(pixel(15, 10), 1);
  EXPECT_EQ(pixel(15, 20), 2);
  EXPECT_EQ(pixel(10, 15), 1);
  EXPECT_EQ(pixel(20, 15), 2);

  // The planes are copied before the machine is started afresh, then compared byte for byte with
  // what Box3D256 draws from the same arguments.
  std::vector<std::vector<std::uint8_t>> sbox;
  for (int p = 0; p < 4; ++p) sbox.push_back(pc::adapter().plane_bytes(p));
  fresh_unchained();
  Box3D256(10, 10, 20, 20, 1, 2);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(pc::adapter().plane_bytes(p), sbox[p]) << p;
}

TEST(SBox256, SoffIsAddedInBytes) {
  fresh_unchained();
  SOFF = 81;  // one row and one byte (4 pixels)
  SBox256(0, 0, 1, 1, 1, 2);
  // A box of two by two pixels is all edge. Its corner (0, 0) moves to (4, 1), one row down and
  // four pixels right.
  EXPECT_EQ(changed(), points({{4, 1}, {5, 1}, {4, 2}, {5, 2}}));
}

TEST(Bar256, FillsTheRectangleWithSoffInBytes) {
  fresh_unchained();
  // Both ends are included, and columns 2 to 5 start and stop inside a byte, so the neighbours 0,
  // 1, 6 and 7 must stay untouched.
  Bar256(2, 3, 5, 4, 9);
  EXPECT_EQ(changed(), spans({Span{3, 2, 5}, Span{4, 2, 5}}));
  fresh_unchained();
  SOFF = 80;
  Bar256(2, 3, 5, 3, 9);
  EXPECT_EQ(changed(), spans({Span{4, 2, 5}}));
}

TEST(Box3D480, DoubleEdgesDitheredFromOneRandPerByte) {
  fresh_unchained();
  Box3D480(0, 0, 7, 4, 20, 40);
  // Rows 0-1 and 4-5; the sides run in pairs from row 0 and so end at row 5 (4 - 0 is even).
  PixelSet want;
  for (int x = 0; x <= 7; ++x) want.insert({{x, 0}, {x, 1}, {x, 4}, {x, 5}});
  for (int y = 0; y <= 5; ++y) want.insert({{0, y}, {7, y}});
  EXPECT_EQ(changed(), want);
  // The bytes of column 1 are the 5th to 8th rand() values: y1, y2, y1 + 1, y2 + 1.
  auto r = [](int n) { return (2 * nth_rand(n)) / 32768; };
  // r(n) is 0 or 1, since rand() is at most 32767 and 2 * 32767 / 32768 truncates to 1. A dithered
  // pixel is thus the colour or the one above it.
  EXPECT_EQ(pixel(1, 0), 20 + r(5));
  EXPECT_EQ(pixel(1, 4), 40 + r(6));
  EXPECT_EQ(pixel(1, 1), 20 + r(7));
  EXPECT_EQ(pixel(1, 5), 40 + r(8));
  // Sides: 3 row pairs of 4 bytes after the 32 of the edges; (7, 5) is the last byte.
  EXPECT_EQ(pixel(7, 5), 40 + r(44));
  // The edges took 8 * 4 = 32 values and the sides 3 * 4 = 12, so the next is the 45th. An extra
  // or missing call would show here.
  EXPECT_EQ(pc::rand(), nth_rand(45));

  fresh_unchained();
  Box3D480(0, 0, 7, 3, 20, 40);  // odd height: two row pairs for the sides
  want.clear();
  for (int x = 0; x <= 7; ++x) want.insert({{x, 0}, {x, 1}, {x, 3}, {x, 4}});
  // The two side pairs cover rows 0 to 3. Row 4 at both ends comes from the second row of the
  // bottom edge.
  for (int y = 0; y <= 4; ++y) want.insert({{0, y}, {7, y}});
  EXPECT_EQ(changed(), want);
  for (const Pixel& px : want) {
    const int v = pixel(px.first, px.second);
    EXPECT_TRUE(v == 20 || v == 21 || v == 40 || v == 41) << v;
  }
  EXPECT_EQ(pc::rand(), nth_rand(4 * 8 + 4 * 2 + 1));
}

TEST(NBox256, RampsTheEdgesUpAndDownInTheLinearPicture) {
  fresh_mode13();
  // The ramp itself writes colour 0, so the background must be another value to tell written
  // pixels from untouched ones.
  fill_planes(0xEE);
  NBox256(0, 0, 20, 3, 0, 2);
  // The ramp starts at 0 in column 1, reaches 2 in column 11 and is back at 1 by column 17. Column
  // 0 holds 1, midway between the two colours, like both sides.
  const std::vector<int> edge = {1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1};
  for (int x = 0; x <= 20; ++x) {
    EXPECT_EQ(linear(x, 0), edge[x]) << x;
    EXPECT_EQ(linear(x, 3), edge[x]) << x;
  }
  for (int y = 0; y <= 3; ++y) {
    EXPECT_EQ(linear(0, y), 1);
    EXPECT_EQ(linear(20, y), 1);
  }
  EXPECT_EQ(linear(1, 1), 0xEE);
  EXPECT_EQ(linear(21, 0), 0xEE);
}

TEST(NBox256, EqualColoursGiveAFrameOfThatColour) {
  fresh_mode13();
  NBox256(2, 1, 12, 4, 7, 7);
  for (int x = 2; x <= 12; ++x) {
    EXPECT_EQ(linear(x, 1), 7);
    EXPECT_EQ(linear(x, 4), 7);
  }
  EXPECT_EQ(linear(2, 3), 7);
  EXPECT_EQ(linear(12, 2), 7);
  EXPECT_EQ(linear(3, 2), 0);
}

TEST(NBox256, WritesTheSameCpuOffsetsIntoTheMappedPlanesWhenUnchained) {
  fresh_unchained();
  // Mask 0x04 is bit 2, so CPU writes reach plane 2 alone.
  MapMask(0x04);
  NBox256(0, 1, 20, 2, 4, 6);
  // Pixel (x, y) of the linear picture is CPU offset 320 y + x, here in plane 2 only.
  EXPECT_EQ(pc::adapter().plane(2, 320 + 0), 5);
  EXPECT_EQ(pc::adapter().plane(2, 320 + 1), 4);
  EXPECT_EQ(pc::adapter().plane(2, 320 + 11), 6);
  EXPECT_EQ(pc::adapter().plane(2, 640 + 5), 5);
  EXPECT_EQ(pc::adapter().plane(0, 320 + 1), 0);
}

TEST(MBox, FifteenBandsWithGradedBordersAndAFrame) {
  fresh_mode13();
  MBox(10, 5, 3, 100);
  // The widths add up to 36 + 28 = 64, so the bands fill columns 10 to 73 and the frame stands in
  // 9 and 74.
  const int widths[15] = {1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1};
  int x = 10;
  for (int k = 0; k < 15; ++k)
    for (int i = 0; i < widths[k]; ++i, ++x) {
      SCOPED_TRACE(x);
      for (int y = 5; y <= 7; ++y) EXPECT_EQ(linear(x, y), 100 + k);
      // The border brightens with the band's width: 16 for width 1, up to 16 + 2 * 7 = 30 for
      // width 8.
      EXPECT_EQ(linear(x, 4), 16 + 2 * (widths[k] - 1));
      EXPECT_EQ(linear(x, 8), 16 + 2 * (widths[k] - 1));
    }
  EXPECT_EQ(x, 74);
  for (int y = 4; y <= 8; ++y) {
    EXPECT_EQ(linear(9, y), 16);
    EXPECT_EQ(linear(74, y), 16);
  }
  EXPECT_EQ(linear(75, 5), 0);
  EXPECT_EQ(linear(10, 9), 0);
}

TEST(MBox, NoRowsLeavesTheBordersAndTheFrame) {
  fresh_mode13();
  // With no rows the top border, at y - 1 = 4, and the bottom border, at y + 0 = 5, lie directly
  // against each other.
  MBox(10, 5, 0, 100);
  EXPECT_EQ(linear(10, 4), 16);
  EXPECT_EQ(linear(10, 5), 16);
  // Column 40 is 30 from the left. The first seven bands take 28, so it falls in the eighth, of
  // width 8, whose border is 30.
  EXPECT_EQ(linear(40, 5), 30);
  EXPECT_EQ(linear(9, 4), 16);
  EXPECT_EQ(linear(9, 5), 16);
  EXPECT_EQ(linear(74, 5), 16);
  for (int x = 9; x <= 74; ++x) {
    EXPECT_EQ(linear(x, 3), 0);
    EXPECT_EQ(linear(x, 6), 0);
  }
}

TEST(LBox, SixtyFourColoursFramed) {
  fresh_mode13();
  LBox(10, 5, 2, 50);
  for (int a = 0; a < 64; ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ(linear(10 + a, 5), 50 + a);
    EXPECT_EQ(linear(10 + a, 6), 50 + a);
    // Four columns share a border colour, giving 16 to 31 over the 64 columns.
    EXPECT_EQ(linear(10 + a, 4), 16 + a / 4);
    EXPECT_EQ(linear(10 + a, 7), 16 + a / 4);
  }
  for (int y = 4; y <= 7; ++y) {
    // Each frame side continues its end of the border ramp, 16 on the left and 31 on the right,
    // unlike MBox, which has 16 on both.
    EXPECT_EQ(linear(9, y), 16);
    EXPECT_EQ(linear(74, y), 31);
  }
  EXPECT_EQ(linear(10, 8), 0);
}
