// Polygon fills: the pixels, the count in AreaPoly, the widening of vertical edges, the
// pattern fill, and a fill that cannot get its working storage.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "add2/shapes.h"
#include "shapes_fixture.h"

using namespace shapes_test;

namespace {

const PixelSet kTriangle = spans({Span{0, 0, 8}, Span{1, 1, 7}, Span{2, 1, 7}, Span{3, 2, 6},
                                  Span{4, 2, 6}, Span{5, 3, 5}, Span{6, 3, 5}, Span{7, 4, 4},
                                  Span{8, 4, 4}});

std::vector<std::int16_t> triangle() { return {0, 0, 8, 0, 4, 8, 0, 0}; }

PixelSet moved(const PixelSet& s, int dx, int dy) {
  PixelSet out;
  for (const Pixel& p : s) out.insert({p.first + dx, p.second + dy});
  return out;
}

// A cap on the runtime's heap for the length of a test.
struct HeapLimit {
  explicit HeapLimit(std::size_t bytes) { pc::set_heap_limit(pc::heap_in_use() + bytes); }
  ~HeapLimit() { pc::set_heap_limit(std::numeric_limits<std::size_t>::max()); }
};

}  // namespace

TEST(SPoly256, TriangleCountsApexOnceAndCornersTwice) {
  fresh_unchained();
  auto p = triangle();
  SPoly256(p.data(), 3, 5);
  EXPECT_EQ(changed(), kTriangle);
  EXPECT_EQ(kTriangle.size(), 41u);
  EXPECT_EQ(AreaPoly, 41);
  EXPECT_EQ(pixel(4, 8), 5);
  EXPECT_EQ(pc::adapter().seq(2), 1);  // the map mask stays at the last column's plane (8)
}

TEST(SPoly256, SquareWidensItsVerticalEdgesInTheCallersArray) {
  fresh_unchained();
  std::vector<std::int16_t> p = {10, 10, 10, 20, 20, 20, 20, 10, 10, 10};
  SPoly256(p.data(), 4, 3);
  EXPECT_EQ(p, (std::vector<std::int16_t>{10, 10, 11, 20, 20, 20, 21, 10, 10, 10}));
  PixelSet want = spans({Span{10, 10, 21}});
  for (int y = 11; y <= 20; ++y)
    for (int x = 11; x <= 20; ++x) want.insert({x, y});
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(want.size(), 112u);
  EXPECT_EQ(AreaPoly, 110);  // 112 positions less the two widened edges

  // Drawn again, nothing is vertical any more.
  SPoly256(p.data(), 4, 3);
  EXPECT_EQ(AreaPoly, 112);
}

TEST(SPoly256, ClipsToTheScreenButCountsEverything) {
  fresh_unchained();
  auto p = triangle();
  TransPoly(p.data(), 3, -4, 236);
  SPoly256(p.data(), 3, 5);
  PixelSet want;
  for (const Pixel& px : moved(kTriangle, -4, 236))
    if (px.first >= 0 && px.second <= 239) want.insert(px);
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(AreaPoly, 41);

  fresh_unchained();
  p = triangle();
  TransPoly(p.data(), 3, 316, 0);
  SPoly256(p.data(), 3, 5);
  want.clear();
  for (const Pixel& px : moved(kTriangle, 316, 0))
    if (px.first <= 319) want.insert(px);
  EXPECT_EQ(changed(), want);
}

TEST(SPoly256, SoffMovesThePictureDownInBytes) {
  fresh_unchained();
  SOFF = 3 * 80;
  auto p = triangle();
  SPoly256(p.data(), 3, 5);
  EXPECT_EQ(changed(), moved(kTriangle, 0, 3));
}

TEST(SPoly256, AnOddLastCrossingIsIgnored) {
  // An open outline: the third edge adds a lone crossing below each column's pair.
  fresh_unchained();
  std::vector<std::int16_t> p = {0, 0, 10, 0, 0, 10, 5, 20};
  SPoly256(p.data(), 3, 7);
  PixelSet want;
  for (int x = 0; x <= 10; ++x)
    for (int y = 0; y <= 10 - x; ++y) want.insert({x, y});
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(AreaPoly, 66);
}

TEST(SPoly256, NoEdgesDrawsNothing) {
  fresh_unchained();
  AreaPoly = 9;
  std::vector<std::int16_t> p = {5, 5};
  SPoly256(p.data(), 0, 7);
  EXPECT_TRUE(changed().empty());
  EXPECT_EQ(AreaPoly, 0);
}

TEST(SPoly256, WithoutWorkingStorageNothingIsFilled) {
  // No room at all, and room for the slopes but not the intercepts.
  for (std::size_t room : {std::size_t(0), 4 * sizeof(double)}) {
    SCOPED_TRACE(room);
    fresh_unchained();
    const std::size_t before = pc::heap_in_use();
    auto p = triangle();
    std::vector<std::int16_t> square = {10, 10, 10, 20, 20, 20, 20, 10, 10, 10};
    {
      HeapLimit limit(room);
      SPoly256(p.data(), 3, 5);
      EXPECT_EQ(AreaPoly, 0);
      SPoly256(square.data(), 4, 5);
      EXPECT_EQ(square[2], 10) << "the points stay as they were";
      auto pat = std::vector<std::uint8_t>{1, 1, 9};
      PPoly256(p.data(), 3, pat.data());
    }
    EXPECT_TRUE(changed().empty());
    EXPECT_EQ(pc::heap_in_use(), before);
  }
}

TEST(PPoly256, PatternRepeatsFromTheOrigin) {
  fresh_unchained();
  auto p = triangle();
  const std::uint8_t pat[] = {2, 2, 10, 11, 12, 13};
  AreaPoly = 1234;
  PPoly256(p.data(), 3, pat);
  EXPECT_EQ(changed(), kTriangle);
  for (const Pixel& px : kTriangle)
    EXPECT_EQ(pixel(px.first, px.second), pat[2 + px.first % 2 + (px.second % 2) * 2])
        << px.first << "," << px.second;
  EXPECT_EQ(pixel(0, 0), 10);
  EXPECT_EQ(pixel(1, 0), 11);
  EXPECT_EQ(pixel(1, 1), 13);
  EXPECT_EQ(pixel(2, 1), 12);
  EXPECT_EQ(AreaPoly, 1234);
}

TEST(PPoly256, IgnoresSoffAndDoesNotClip) {
  fresh_unchained();
  SOFF = 800;
  auto p = triangle();
  TransPoly(p.data(), 3, 316, 236);
  const std::uint8_t pat[] = {1, 1, 9};
  PPoly256(p.data(), 3, pat);
  // Columns past 319 go on in the next row.
  PixelSet want;
  for (const Pixel& px : moved(kTriangle, 316, 236)) want.insert({px.first % 320, px.second + px.first / 320});
  EXPECT_EQ(changed(), want);
}

TEST(PPoly256, EmptyPatternDrawsNothing) {
  const std::uint8_t patterns[][3] = {{0, 2, 9}, {2, 0, 9}, {0xFF, 2, 9}};
  for (const auto& pat : patterns) {
    fresh_unchained();
    std::vector<std::int16_t> p = {10, 10, 10, 20, 20, 20, 20, 10, 10, 10};
    PPoly256(p.data(), 4, pat);
    EXPECT_TRUE(changed().empty());
    EXPECT_EQ(p[2], 10);
  }
}

TEST(PPoly256, NegativeCoordinatesTakeTheirColourFromInsideThePattern) {
  // Columns and rows left of and above 0 continue the tiling; the pattern is read in bounds.
  fresh_unchained();
  auto p = triangle();
  TransPoly(p.data(), 3, -4, -4);
  const std::vector<std::uint8_t> pat = {3, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  PPoly256(p.data(), 3, pat.data());
  // Column 0 runs from row -3 to 4 (crossings are truncated toward zero), plane 0 at byte 80 y.
  for (int y = -3; y <= 4; ++y)
    EXPECT_EQ(pc::adapter().plane(0, std::uint16_t(80 * y)), pat[2 + ((y % 3 + 3) % 3) * 3]) << y;
  // Column -4 (remainder 0: plane 0, byte -1) holds one pixel, at row -3: tile cell (2, 0).
  EXPECT_EQ(pc::adapter().plane(0, std::uint16_t(80 * -3 - 1)), 3);
}

TEST(TransPoly, MovesEveryPointTheClosingCopyIncluded) {
  std::vector<std::int16_t> p = {0, 0, 8, 0, 4, 8, 0, 0, 99, 99};
  TransPoly(p.data(), 3, 5, -2);
  EXPECT_EQ(p, (std::vector<std::int16_t>{5, -2, 13, -2, 9, 6, 5, -2, 99, 99}));
  std::vector<std::int16_t> q = {32767, -32768, 0, 0};
  TransPoly(q.data(), 0, 1, -1);
  EXPECT_EQ(q, (std::vector<std::int16_t>{-32768, 32767, 0, 0}));
}
