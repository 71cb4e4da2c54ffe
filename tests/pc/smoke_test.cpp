/*
 * Draws one pixel and finds it in plane 5 mod 4 = 1, at byte 80 * 2 + 5 / 4 = 161.
 */
#include <gtest/gtest.h>

#include "add2/vgamax.h"
#include "pc/machine.h"

TEST(Smoke, PointLandsInItsPlane) {
  pc::reset();
  VGAMax();
  Point(5, 2, 7);
  EXPECT_EQ(pc::adapter().plane(1, 161), 7);
}
