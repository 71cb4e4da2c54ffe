// Pixels, fills and latch copies on the unchained planes: where Point and XPoint land, what the
// fills cover (wrap-around included), and what the copies move, row by row.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "add2/vgamax.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

using Planes = std::array<std::uint8_t, 4>;

Planes planes_at(std::uint32_t offset) {
  const auto& a = pc::adapter();
  return {a.plane(0, offset), a.plane(1, offset), a.plane(2, offset), a.plane(3, offset)};
}

// Every plane byte gets a value from its plane and offset, so moved bytes can be traced.
std::uint8_t pattern(int p, std::uint32_t offset) { return std::uint8_t((offset * 7 + (offset >> 8) + p * 64) ^ 0x5A); }

void fill_pattern() {
  auto& a = pc::adapter();
  for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o)
    for (int p = 0; p < 4; ++p) a.set_plane(p, o, pattern(p, o));
}

Planes pattern_at(std::uint32_t offset) {
  return {pattern(0, offset), pattern(1, offset), pattern(2, offset), pattern(3, offset)};
}

class Pixels : public testing::Test {
 protected:
  void SetUp() override {
    pc::load_program();
    VGAMax();
  }
};

struct PointCase {
  std::uint16_t soff;
  std::int16_t cx, cy;
  std::optional<std::pair<int, std::uint32_t>> lands;  // plane and offset, or nothing written
};

TEST_F(Pixels, PointLandsInThePlaneOfCxAtTheColumnOfSoffPlusCx) {
  const PointCase cases[] = {
      {0, 0, 0, {{0, 0}}},
      {0, 5, 2, {{1, 161}}},
      {0, 319, 0, {{3, 79}}},
      {0, 320, 0, {{0, 80}}},               // no clipping: the next row
      {1280, 0, 32, {{0, 2880}}},           // SOFF counts pixels: four rows further down
      {2, 1, 0, {{1, 0}}},                  // plane from cx, column from SOFF + cx
      {0, -4, 10, {{0, 800 + 16383}}},      // SOFF + cx wraps to 65532
      {0, -1, 5, std::nullopt},             // remainder -1: map mask 0
      {0, -3, 5, std::nullopt},             //
      {0, 0, -1, std::nullopt},             // below the window
      {0, 60, 819, {{0, 65535}}},           // the last byte of the window
      {0, 64, 819, std::nullopt},           // 65536: beyond it
  };
  for (const auto& c : cases) {
    SetUp();
    fill_pattern();
    SOFF = c.soff;
    Point(c.cx, c.cy, 0x1234);
    std::uint32_t changed = 0;
    for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o) {
      if (planes_at(o) == pattern_at(o)) continue;
      ++changed;
      ASSERT_TRUE(c.lands) << "Point(" << c.cx << ", " << c.cy << ") wrote offset " << o;
      EXPECT_EQ(o, c.lands->second) << "Point(" << c.cx << ", " << c.cy << ")";
      Planes want = pattern_at(o);
      want[c.lands->first] = 0x34;
      EXPECT_EQ(planes_at(o), want) << "Point(" << c.cx << ", " << c.cy << ")";
    }
    EXPECT_EQ(changed, c.lands ? 1u : 0u) << "Point(" << c.cx << ", " << c.cy << ")";
    if (c.lands) {
      EXPECT_EQ(pc::adapter().seq(0x02), 1 << c.lands->first);  // map mask left at the plane
    }
  }
}

TEST_F(Pixels, XPointTwiceRestoresThePixel) {
  fill_pattern();
  XPoint(7, 3, 0xFF);
  EXPECT_EQ(pc::adapter().plane(3, 241), std::uint8_t(~pattern(3, 241)));
  EXPECT_EQ(pc::adapter().plane(2, 241), pattern(2, 241));
  EXPECT_EQ(pc::adapter().seq(0x02), 0x08);
  EXPECT_EQ(pc::adapter().gc(0x04), 3);
  XPoint(7, 3, 0xFF);
  for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o) ASSERT_EQ(planes_at(o), pattern_at(o)) << o;
  // The offset wraps at 64 KiB.
  XPoint(8, 819, 0x01);
  EXPECT_EQ(pc::adapter().plane(0, 65522), pattern(0, 65522) ^ 0x01);
}

TEST_F(Pixels, ClearMemFillsBytes0ToMAfterARetraceStarts) {
  fill_pattern();
  ClearMem(0xAB, 0);
  EXPECT_EQ(planes_at(0), (Planes{0xAB, 0xAB, 0xAB, 0xAB}));
  EXPECT_EQ(planes_at(1), pattern_at(1));
  // The copy began at a frame boundary, the start of vertical retrace.
  const std::int64_t t = pc::now_ns();
  EXPECT_GT(t, 0);
  const std::int64_t frame = t * pc::kFrameNsDen / pc::kFrameNsNum;
  EXPECT_TRUE(pc::frame_start_ns(frame) == t || pc::frame_start_ns(frame + 1) == t) << t;

  ClearMem(0x11, -1);  // 65535
  for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o) ASSERT_EQ(planes_at(o), (Planes{0x11, 0x11, 0x11, 0x11})) << o;
  // Left in write mode 1 with all planes enabled.
  EXPECT_EQ(pc::adapter().gc(0x05) & 3, 1);
  EXPECT_EQ(pc::adapter().seq(0x02), 0x0F);
}

TEST_F(Pixels, ClearMem2FillsFromM1ToM2AndWrapsWhenM2IsBelow) {
  struct Case {
    std::int16_t m1, m2;
    bool (*inside)(std::uint32_t);
  };
  const Case cases[] = {
      {10, 20, [](std::uint32_t o) { return o >= 10 && o <= 20; }},
      {30, 30, [](std::uint32_t o) { return o == 30; }},
      {std::int16_t(65530), 5, [](std::uint32_t o) { return o >= 65530 || o <= 5; }},
      {100, 99, [](std::uint32_t) { return true; }},
  };
  constexpr Planes kFilled = {0xC7, 0xC7, 0xC7, 0xC7};
  for (const auto& c : cases) {
    SetUp();
    fill_pattern();
    ClearMem2(0x1C7, c.m1, c.m2);
    for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o)
      ASSERT_EQ(planes_at(o), c.inside(o) ? kFilled : pattern_at(o))
          << "ClearMem2(" << c.m1 << ", " << c.m2 << ") at " << o;
  }
}

TEST_F(Pixels, ScrollUpAndDownMoveRowsByOne) {
  fill_pattern();
  WriteMode(1);
  MapMask(0x0F);
  ScrollUp(80, 0, 80 * 207);
  for (std::uint32_t o = 0; o < 80 * 207; ++o) ASSERT_EQ(planes_at(o), pattern_at(o + 80)) << o;
  for (std::uint32_t o = 80 * 207; o < 80 * 209; ++o) ASSERT_EQ(planes_at(o), pattern_at(o)) << o;
  EXPECT_EQ(pc::adapter().gc(0x05) & 3, 1);
  EXPECT_EQ(pc::adapter().seq(0x02), 0x0F);

  SetUp();
  fill_pattern();
  WriteMode(1);
  ScrollDown(80 * 208 - 1, 80 * 209 - 1, 80 * 208);
  for (std::uint32_t o = 80; o < 80 * 209; ++o) ASSERT_EQ(planes_at(o), pattern_at(o - 80)) << o;
  for (std::uint32_t o = 0; o < 80; ++o) ASSERT_EQ(planes_at(o), pattern_at(o)) << o;

  // A distance of 0 copies nothing.
  SetUp();
  fill_pattern();
  WriteMode(1);
  ScrollUp(0, 1, 0);
  EXPECT_EQ(planes_at(1), pattern_at(1));
}

TEST_F(Pixels, PutGetAndCopyMoveRectanglesOf80ByteRows) {
  fill_pattern();
  WriteMode(1);
  MapMask(0x0F);
  // A packed block of 4 x 3 bytes at 60000 to the rectangle at row 10, byte 8.
  PutObject(60000, 808, 4, 3);
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(planes_at(808 + 80 * r + x), pattern_at(60000 + 4 * r + x));
  EXPECT_EQ(planes_at(812), pattern_at(812));
  EXPECT_EQ(planes_at(808 + 240), pattern_at(808 + 240));

  // Back into a packed block elsewhere.
  GetObject(808, 50000, 4, 3);
  for (std::uint32_t k = 0; k < 12; ++k) EXPECT_EQ(planes_at(50000 + k), pattern_at(60000 + k)) << k;
  EXPECT_EQ(planes_at(50012), pattern_at(50012));

  // Rectangle to rectangle.
  CopyMem(808, 1610, 4, 3);
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(planes_at(1610 + 80 * r + x), pattern_at(60000 + 4 * r + x));
  EXPECT_EQ(planes_at(1614), pattern_at(1614));

  // A full-width block is a plain copy of consecutive bytes.
  PutObject(40000, 0, 80, 5);
  for (std::uint32_t o = 0; o < 400; ++o) ASSERT_EQ(planes_at(o), pattern_at(40000 + o)) << o;
  EXPECT_EQ(planes_at(400), pattern_at(400));
  // Write mode and map mask are as they were.
  EXPECT_EQ(pc::adapter().gc(0x05) & 3, 1);
  EXPECT_EQ(pc::adapter().seq(0x02), 0x0F);
}

TEST_F(Pixels, BlockOffsetsWrapAndYsize0Runs65536Rows) {
  fill_pattern();
  WriteMode(1);
  MapMask(0x0F);
  GetObject(65534, 1000, 4, 1);  // source 65534, 65535, 0, 1
  EXPECT_EQ(planes_at(1000), pattern_at(65534));
  EXPECT_EQ(planes_at(1002), pattern_at(0));
  EXPECT_EQ(planes_at(1003), pattern_at(1));

  // One byte per row: the packed source runs on by 1, the rectangle by 80, so with YSIZE 0 the
  // destination wraps round the plane 16 times. Replayed byte by byte over a copy of memory.
  SetUp();
  fill_pattern();
  WriteMode(1);
  std::vector<Planes> expected(pc::vga::kPlaneSize);
  for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o) expected[o] = pattern_at(o);
  for (std::uint32_t k = 0; k < 65536; ++k) expected[(8 + 80 * k) & 0xFFFF] = expected[k];
  PutObject(0, 8, 1, 0);
  for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o) ASSERT_EQ(planes_at(o), expected[o]) << o;
  // The 65536th row was the last: source 65535 to destination 8 - 80.
  EXPECT_EQ(planes_at(65464), pattern_at(65535));
}

}  // namespace
