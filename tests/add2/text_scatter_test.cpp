// Scatter text: the shuffled cell order and its random numbers, the reveal that ends as shaded
// text, single cell pixels, and the dissolving fill.
#include <algorithm>

#include "text_fixture.h"

namespace {

// The cell order as it is documented: entry [a][b] starts as cell (a - 1, b - 1) and 400
// exchanges of two entries follow, four rand() values each.
std::vector<std::pair<int, int>> ExpectedOrder(std::uint32_t& state) {
  auto next = [&state] {
    state = state * 22695477u + 1u;
    return int((state >> 16) & 0x7FFF);
  };
  std::pair<int, int> cell[18][18];
  for (int a = 0; a < 18; ++a)
    for (int b = 0; b < 18; ++b) cell[a][b] = {a - 1, b - 1};
  for (int k = 0; k < 400; ++k) {
    const int t1 = next() * 10 / 32768, t2 = next() * 17 / 32768;
    const int d1 = next() * 10 / 32768, d2 = next() * 17 / 32768;
    std::swap(cell[t1][t2], cell[d1][d2]);
  }
  std::vector<std::pair<int, int>> order;
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 17; ++b) order.push_back(cell[a][b]);
  return order;
}

}  // namespace

TEST_F(TextTest, RevealEndsAsShadedTextButForTheRowBelow) {
  for (int r = 0; r < 16; ++r) SetRow(1, r, std::uint8_t(0xF0 >> (r % 5)));
  SetRow(2, 15, 0x18);
  SetRow(2, 3, 0x42);
  const char* text = "\x01\x02\x01";
  SPrint256(10, 20, text, Seven);
  Picture expected = ReadPicture();
  std::erase_if(expected, [](const auto& e) { return e.first.second == 20 + 32; });
  ASSERT_LT(expected.size(), ReadPicture().size());  // row 16 had pixels to leave out
  std::vector<GcolCall> shaded = Calls();
  std::erase_if(shaded, [](const GcolCall& c) { return c.oy == 16; });

  ReloadOnTheSameTable();
  Calls().clear();
  SpPrint(10, 20, text, Seven);
  EXPECT_EQ(ReadPicture(), expected);
  std::vector<GcolCall> scattered = Calls();
  std::sort(shaded.begin(), shaded.end());
  std::sort(scattered.begin(), scattered.end());
  EXPECT_EQ(scattered, shaded);
}

TEST_F(TextTest, RevealVisitsTheCellsInTheShuffledOrder) {
  for (int r = 0; r < 16; ++r) SetRow(1, r, 0xFF);
  SpPrint(0, 2, "\x01", Numbered);
  std::uint32_t state = 1;
  const std::vector<std::pair<int, int>> order = ExpectedOrder(state);
  // Pass 0 of a full glyph: the top-left pixel of every glyph cell, and the top-right corner
  // of the ring cells of column 8, which face bit 7 on their right.
  std::vector<GcolCall> pass0;
  for (const auto& [cx, cy] : order)
    if (cx >= 0 && cy >= 0) pass0.push_back({std::int16_t(cx <= 7), std::int16_t(cx), std::int16_t(cy)});
  ASSERT_EQ(pass0.size(), 144u);
  ASSERT_GT(Calls().size(), pass0.size());
  EXPECT_EQ(std::vector<GcolCall>(Calls().begin(), Calls().begin() + 144), pass0);
  // The reveal used exactly the shuffle's random numbers.
  EXPECT_EQ(pc::rand(), int(((state * 22695477u + 1u) >> 16) & 0x7FFF));
}

TEST_F(TextTest, EachShuffleUsesSixteenHundredRandomNumbers) {
  std::uint32_t state = 1;
  for (int k = 0; k < 3200; ++k) state = state * 22695477u + 1u;
  SpPrint(20, 20, "", Numbered);
  SpPrintD(20, 20, 0, 5);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(ReadPicture().empty());
  EXPECT_EQ(pc::rand(), int(((state * 22695477u + 1u) >> 16) & 0x7FFF));
}

TEST_F(TextTest, ScatterCellPixelIsTheShadedPixelOfItsPlace) {
  SetRow(1, 5, 1 << 3);
  SpChar(0, 0, 1, Numbered, 3, 5, 0);  // the block's top left
  SpChar(0, 0, 1, Numbered, 2, 5, 0);  // top right of the cell to its right: faces nothing
  SpChar(0, 0, 1, Numbered, 2, 5, 1);  // its top left faces the block
  for (std::int16_t wo : {-1, 4}) SpChar(0, 0, 1, Numbered, 3, 5, wo);
  const std::vector<Written> expected = {{10, 10, {1, 3, 5}}, {12, 10, {0, 2, 5}}};
  EXPECT_EQ(WrittenInCallOrder(), expected);
}

TEST_F(TextTest, DissolveFillsTheCellsOfItsCharactersAndNothingElse) {
  SOFF = 1280;  // not applied
  SpPrintD(2, 10, 2, 5);
  Picture expected;
  for (int y = 8; y <= 41; ++y)
    for (int x = 0; x <= 35; ++x) expected[{x, y}] = 5;
  EXPECT_EQ(ReadPicture(), expected);
}
