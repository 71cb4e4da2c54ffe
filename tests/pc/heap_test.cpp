// The runtime's heap: blocks come and go, and a capped heap says no instead of granting.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "pc/dos.h"
#include "pc/program.h"

TEST(Heap, CapRefusesWhatDoesNotFitAndFreeGivesItBack) {
  const std::size_t base = pc::heap_in_use();
  pc::set_heap_limit(base + 100);
  void* a = pc::malloc(60);
  ASSERT_NE(a, nullptr);
  std::memset(a, 0xAB, 60);
  EXPECT_EQ(pc::heap_in_use(), base + 60);
  EXPECT_EQ(pc::malloc(41), nullptr);
  void* b = pc::malloc(40);
  EXPECT_NE(b, nullptr);
  pc::free(a);
  pc::free(b);
  pc::free(nullptr);
  EXPECT_EQ(pc::heap_in_use(), base);
  EXPECT_EQ(pc::malloc(std::numeric_limits<std::size_t>::max()), nullptr);
  pc::set_heap_limit(std::numeric_limits<std::size_t>::max());
}

TEST(Heap, ALoadForgetsTheCapAndTheBlocksOfTheProgramBefore) {
  pc::load_program();
  void* old = pc::malloc(100);
  ASSERT_NE(old, nullptr);
  pc::set_heap_limit(150);
  pc::load_program();
  EXPECT_EQ(pc::heap_in_use(), 0u);
  void* big = pc::malloc(1000);  // no cap any more
  EXPECT_NE(big, nullptr);
  pc::free(old);  // from before the load: given back, no longer counted
  EXPECT_EQ(pc::heap_in_use(), 1000u);
  pc::free(big);
  EXPECT_EQ(pc::heap_in_use(), 0u);
}
