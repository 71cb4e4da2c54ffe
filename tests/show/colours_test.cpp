// The colour functions: their ranges, the one rand() value each random call takes, and the
// constant ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "show/colours.h"

namespace {

// Sets the generator so that its next rand() returns r: the new state is r << 16, and the
// state before it is found through the inverse of the multiplier.
void next_rand_is(int r) {
  std::uint32_t inverse = 1;
  for (int i = 0; i < 5; ++i) inverse *= 2u - 22695477u * inverse;  // Newton's step mod 2^32
  pc::srand(((std::uint32_t(r) << 16) - 1u) * inverse);
}

TEST(Colours, RandomResultsFollowOneRandValue) {
  pc::load_program();
  const struct {
    int r, slogan, water;
  } cases[] = {{0, 196, 213}, {2047, 196, 213}, {2048, 197, 213}, {2184, 197, 213},
               {2185, 197, 214}, {30719, 210, 227}, {32767, 211, 227}};
  for (const auto& c : cases) {
    next_rand_is(c.r);
    EXPECT_EQ(func(1, 0, 0), c.slogan) << c.r;
    next_rand_is(c.r);
    EXPECT_EQ(func2w(1, 0, 0), c.water) << c.r;
  }
}

TEST(Colours, EachRandomCallTakesExactlyOneValue) {
  pc::load_program();
  int expected[64];
  for (int& e : expected) e = pc::rand();
  pc::load_program();
  for (int i = 0; i < 64; i += 2) {
    EXPECT_EQ(func(1, std::int16_t(i), -1), expected[i] / 2048 + 196);
    // Edge pixels and the constant functions take no value.
    EXPECT_EQ(func(0, 3, 3), 127);
    EXPECT_EQ(func2(1, 0, 0) + func3(1, 0, 0) + func3w(1, 0, 0) + funcb(1, 0, 0), 31 + 18 + 0 + 4);
    EXPECT_EQ(func2w(0, 8, 16), 15 * expected[i + 1] / 32768 + 213);
  }
}

TEST(Colours, RangesOverManyCalls) {
  pc::load_program();
  std::set<int> slogan, water;
  for (int i = 0; i < 20000; ++i) {
    slogan.insert(func(1, 0, 0));
    water.insert(func2w(1, 0, 0));
  }
  EXPECT_EQ(slogan.size(), 16u);
  EXPECT_EQ(*slogan.begin(), 196);
  EXPECT_EQ(*slogan.rbegin(), 211);
  EXPECT_EQ(water.size(), 15u);
  EXPECT_EQ(*water.begin(), 213);
  EXPECT_EQ(*water.rbegin(), 227);
}

TEST(Colours, ExactTestsOfO) {
  pc::load_program();
  for (std::int16_t o : {0, 2, -1, 255}) EXPECT_EQ(func(o, 0, 0), 127) << o;
  EXPECT_EQ(funcb(0, 0, 0), 1);
  for (std::int16_t o : {1, -1, 2}) EXPECT_EQ(funcb(o, 0, 0), 4) << o;
  for (std::int16_t a : {0, 1, -1, 8, 16, 32767}) {
    EXPECT_EQ(func2(a, a, a), 31);
    EXPECT_EQ(func3(a, a, a), 18);
    EXPECT_EQ(func3w(a, a, a), 0);
  }
  EXPECT_EQ(pc::rand(), 346);  // the first value of a fresh generator: nothing above took one
}

}  // namespace
