// Ball dissolves: the shades, the pixels written, the visiting order drawn from rand() and the
// 1 ms pause after every 8 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "add2/shapes.h"
#include "shapes_fixture.h"

using namespace shapes_test;

TEST(Pts, ShadeOfTheEllipse) {
  const struct {
    int a, b, shade;
  } cases[] = {{32, 64, 63}, {16, 64, 47}, {32, 32, 47}, {48, 96, 31},
               {1, 64, 3},   {32, 1, 1},   {0, 64, 0},   {32, 0, 0}, {0, 0, 0},
               // far outside the block the squares wrap at 16 bits: 256 squared is 0
               {288, 64, 63}, {32, 576, 63}};
  for (const auto& c : cases)
    EXPECT_EQ(pts(std::int16_t(c.a), std::int16_t(c.b)), c.shade) << c.a << "," << c.b;
}

TEST(APoint, WritesOnePixelWithoutSoff) {
  fresh_unchained();
  SOFF = 1280;
  APoint(5, 2, 0x1C7);
  EXPECT_EQ(pc::adapter().plane(1, 161), 0xC7);
  EXPECT_EQ(changed().size(), 1u);
  APoint(-1, 2, 9);
  APoint(-4, 2, 9);
  APoint(4, -1, 9);
  EXPECT_EQ(changed().size(), 1u) << "nothing left of or above the picture";
}

TEST(BallIn, ShadesTheBallAndLeavesTheRestOfTheBlock) {
  fresh_unchained();
  fill_planes(0xEE);
  BallIn(8, 100, 100);
  int written = 0;
  for (int b = -1; b <= 128; ++b)
    for (int a = -1; a <= 64; ++a) {
      const bool inside = a >= 0 && a < 64 && b >= 0 && b < 128;
      const int v = inside ? pts(std::int16_t(a), std::int16_t(b)) : 0;
      const int want = v != 0 ? v + 100 : 0xEE;
      ASSERT_EQ(pixel(8 + a, 100 + b), want) << a << "," << b;
      written += v != 0;
      if (a == 0 || b == 0) {
        EXPECT_EQ(v, 0);
      }
    }
  EXPECT_EQ(written, 6313);
  EXPECT_EQ(changed(0xEE).size(), 6313u);
}

TEST(BallOut, PaintsTheWholeBlock) {
  fresh_unchained();
  BallOut(4, 3, 0x21);
  PixelSet want;
  for (int b = 0; b < 128; ++b)
    for (int a = 0; a < 64; ++a) want.insert({4 + a, 3 + b});
  EXPECT_EQ(changed(), want);
  EXPECT_EQ(want.size(), 8192u);
  EXPECT_EQ(pixel(40, 50), 0x21);
}

TEST(BallOut, WaitsOneMillisecondPerEightPixelsAndTakes1600RandomValues) {
  fresh_unchained();
  // At each frame boundary the pixels painted so far: 8 before each pause, so the k-th pause
  // (from k - 1 to k ms) sees 8 k.
  std::vector<std::pair<std::int64_t, std::size_t>> seen;
  pc::set_frame_hook([&](std::int64_t, const pc::vga::Adapter&) {
    seen.push_back({pc::now_ns(), changed().size()});
  });
  BallOut(0, 0, 1);
  pc::set_frame_hook(nullptr);
  EXPECT_EQ(pc::now_ns(), 1024 * 1000000LL);
  EXPECT_EQ(pc::rand(), nth_rand(1601));
  ASSERT_GE(seen.size(), 60u);
  for (const auto& [t, n] : seen) EXPECT_EQ(n, std::size_t(8 * (t / 1000000 + 1))) << t;
}

TEST(BallOut, VisitsTheCellsInTheShuffledOrder) {
  // The order from the generator: 400 swaps of slots (t1, t2) and (d1, d2), drawn in that order.
  std::int16_t A[16][16], B[16][16];
  for (int s = 0; s < 16; ++s)
    for (int t = 0; t < 16; ++t) A[s][t] = std::int16_t(s), B[s][t] = std::int16_t(t);
  int n = 0;
  auto draw = [&n] { return (16 * nth_rand(++n)) / 32768; };
  for (int k = 0; k < 400; ++k) {
    const int t1 = draw(), t2 = draw(), d1 = draw(), d2 = draw();
    std::swap(A[t1][t2], A[d1][d2]);
    std::swap(B[t1][t2], B[d1][d2]);
  }

  fresh_unchained();
  // The first frame boundary after the start (16.7 ms) falls in the 17th pause: four cells and
  // the first 8 pixels of the fifth are done.
  PixelSet at_first_frame;
  pc::set_frame_hook([&](std::int64_t frame, const pc::vga::Adapter&) {
    if (frame == 1) at_first_frame = changed();
  });
  BallOut(0, 0, 1);
  pc::set_frame_hook(nullptr);
  PixelSet want;
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 8; ++j) want.insert({A[0][t] + 16 * i, B[0][t] + 16 * j});
  for (int j = 0; j < 8; ++j) want.insert({A[0][4], B[0][4] + 16 * j});
  EXPECT_EQ(at_first_frame, want);
}
