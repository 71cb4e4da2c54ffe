// Vector records: what they hold, how they draw, how full they get, and that they give back
// every byte they took.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "add2/shapes.h"
#include "add2/vector.h"
#include "shapes_fixture.h"

using namespace shapes_test;

namespace {

std::vector<std::int16_t> square(int x, int y, int size) {
  const std::int16_t a = std::int16_t(x), b = std::int16_t(y), c = std::int16_t(x + size),
                     d = std::int16_t(y + size);
  return {a, b, a, d, c, d, c, b, a, b};
}

struct VectorTest : testing::Test {
  void SetUp() override {
    fresh_unchained();
    heap_before = pc::heap_in_use();
  }
  void TearDown() override {
    FreeVector(&V);
    EXPECT_EQ(pc::heap_in_use(), heap_before) << "the record gave back all it took";
  }
  Vector V{};
  std::uint8_t kinds[32]{};  // the caller's kind bytes
  std::size_t heap_before = 0;
};

}  // namespace

TEST_F(VectorTest, EmptyRecordDrawsNothing) {
  InitVector(&V, 4, 1, 1, 1, 4, 1);
  V.order = kinds;
  AreaPoly = 77;
  PutVector(&V);
  EXPECT_TRUE(changed().empty());
  EXPECT_EQ(AreaPoly, 77);
}

TEST_F(VectorTest, KeepsCopiesAndDrawsInTheOrderAdded) {
  InitVector(&V, 4, 0, 0, 0, 4, 0);
  V.order = kinds;
  auto a = square(10, 10, 10);
  auto b = square(15, 15, 10);
  AddSPoly(&V, a.data(), 4, 1);
  AddLine(&V, 0, 30, 10, 35, 0x40);
  AddSPoly(&V, b.data(), 4, 2);
  a[0] = 100;  // the record holds its own copy
  ASSERT_EQ(V.NumObjects, 3);
  EXPECT_EQ(V.nsp, 2);
  EXPECT_EQ(V.nl, 1);
  EXPECT_EQ(V.SPoly[0][0], 4);
  EXPECT_EQ(V.SPoly[0][1], 1);
  EXPECT_EQ(V.SPoly[0][2], 10);
  EXPECT_EQ(V.Lines[0][0], 0x40);
  EXPECT_EQ(V.Lines[0][4], 35);
  EXPECT_EQ(V.order[0], 0);
  EXPECT_EQ(V.order[1], 1);

  PutVector(&V);
  EXPECT_EQ(pixel(12, 12), 1);
  EXPECT_EQ(pixel(17, 17), 2) << "the later polygon covers the earlier";
  EXPECT_EQ(pixel(24, 24), 2);
  // The line, as Line256 draws it.
  EXPECT_EQ(pixel(0, 30), 0x40);
  EXPECT_EQ(pixel(2, 31), 0x40);
  EXPECT_EQ(pixel(10, 35), 0x40);
  EXPECT_EQ(AreaPoly, 110) << "the count of the last polygon";

  // The first draw widened the stored polygons for good.
  EXPECT_EQ(V.SPoly[1][4], 16);
  PutVector(&V);
  EXPECT_EQ(AreaPoly, 112);
  EXPECT_EQ(pixel(0, 30), 0) << "a second draw takes the line away again";
}

TEST_F(VectorTest, UnknownKindsArePassedOver) {
  InitVector(&V, 2, 0, 0, 0, 1, 0);
  V.order = kinds;
  auto a = square(10, 10, 4);
  auto b = square(30, 10, 4);
  AddSPoly(&V, a.data(), 4, 1);
  AddLine(&V, 0, 30, 10, 30, 5);
  AddSPoly(&V, b.data(), 4, 2);
  for (std::uint8_t kind : {std::uint8_t(2), std::uint8_t(0x80), std::uint8_t(0xFF)}) {
    fresh_unchained();
    V.order[1] = kind;
    PutVector(&V);
    EXPECT_EQ(pixel(12, 12), 1);
    EXPECT_EQ(pixel(32, 12), 2) << "the next polygon finds its own record";
    EXPECT_EQ(pixel(5, 30), 0) << "the line is not drawn";
  }
  // Kind bytes that ask for more polygons than were added draw nothing more.
  fresh_unchained();
  V.order[1] = 0;
  PutVector(&V);
  EXPECT_EQ(pixel(12, 12), 1);
  EXPECT_EQ(pixel(32, 12), 2);
  EXPECT_EQ(pixel(5, 30), 0);
}

TEST_F(VectorTest, TakesNoMoreObjectsThanItHasRoomFor) {
  InitVector(&V, 1, 0, 0, 0, 2, 0);
  V.order = kinds;
  auto a = square(10, 10, 4);
  AddSPoly(&V, a.data(), 4, 1);
  AddSPoly(&V, a.data(), 4, 2);
  AddLine(&V, 0, 0, 5, 0, 1);
  AddLine(&V, 0, 1, 5, 1, 1);
  AddLine(&V, 0, 2, 5, 2, 1);
  EXPECT_EQ(V.NumObjects, 3);
  EXPECT_EQ(V.nsp, 1);
  EXPECT_EQ(V.nl, 2);
  PutVector(&V);
  EXPECT_EQ(pixel(12, 12), 1);
  EXPECT_EQ(pixel(3, 2), 0);

  // A polygon of a negative number of edges has no points to hold.
  AddSPoly(&V, a.data(), -2, 1);
  EXPECT_EQ(V.NumObjects, 3);
}

// The kind bytes are the caller's array: without one nothing is added, a shorter one is
// honoured when the caller says so, and the release leaves it alone.
TEST_F(VectorTest, KindBytesStayTheCallersArray) {
  auto a = square(10, 10, 4);
  InitVector(&V, 4, 0, 0, 0, 4, 0);
  EXPECT_EQ(V.order, nullptr) << "set up leaves order alone";
  EXPECT_EQ(V.roomorder, 8);
  AddSPoly(&V, a.data(), 4, 1);
  AddLine(&V, 0, 0, 5, 0, 1);
  EXPECT_EQ(V.NumObjects, 0) << "no array to write the kind into";

  static std::uint8_t two[2];
  V.order = two;
  V.roomorder = 2;
  AddSPoly(&V, a.data(), 4, 1);
  AddLine(&V, 0, 0, 5, 0, 1);
  AddLine(&V, 0, 1, 5, 1, 1);
  EXPECT_EQ(V.NumObjects, 2);
  EXPECT_EQ(two[0], 0);
  EXPECT_EQ(two[1], 1);
  PutVector(&V);
  EXPECT_EQ(pixel(12, 12), 1);

  FreeVector(&V);
  EXPECT_EQ(V.order, two);
  EXPECT_EQ(pc::heap_in_use(), heap_before);
}

TEST_F(VectorTest, FullHeapLeavesTheRecordEmptyButUsable) {
  auto a = square(10, 10, 4);
  pc::set_heap_limit(pc::heap_in_use());
  InitVector(&V, 4, 4, 4, 4, 4, 4);
  V.order = kinds;
  AddSPoly(&V, a.data(), 4, 1);
  AddLine(&V, 0, 0, 5, 0, 1);
  EXPECT_EQ(V.NumObjects, 0);
  PutVector(&V);
  EXPECT_TRUE(changed().empty());
  FreeVector(&V);

  // Room for the slot arrays and a line, but not for a polygon of 14 ints.
  pc::set_heap_limit(pc::heap_in_use() + 2 * sizeof(std::int16_t*) + 5 * sizeof(std::int16_t));
  InitVector(&V, 1, 0, 0, 0, 1, 0);
  V.order = kinds;
  AddSPoly(&V, a.data(), 4, 1);
  AddLine(&V, 0, 0, 5, 0, 1);
  EXPECT_EQ(V.NumObjects, 1);
  EXPECT_EQ(V.nsp, 0);
  EXPECT_EQ(V.order[0], 1);
  PutVector(&V);
  EXPECT_EQ(changed().size(), 6u);
}

TEST_F(VectorTest, BuildingAndDroppingRecordsKeepsNothing) {
  auto a = square(10, 10, 4);
  for (int round = 0; round < 3; ++round) {
    InitVector(&V, 8, 2, 2, 2, 8, 2);
    V.order = kinds;
    for (int i = 0; i < 8; ++i) {
      AddSPoly(&V, a.data(), 4, std::int16_t(i));
      AddLine(&V, 0, std::int16_t(i), 9, std::int16_t(i), 3);
    }
    PutVector(&V);
    FreeVector(&V);
    EXPECT_EQ(pc::heap_in_use(), heap_before);
    EXPECT_EQ(V.NumObjects, 0);
    PutVector(&V);  // an empty record after the release
  }
}
