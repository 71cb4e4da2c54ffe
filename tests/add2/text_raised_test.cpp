// Scan-line text, row by row like upright text, and raised text with its edge up and to the
// left, written straight into the window with the drawing offset in bytes.
#include <algorithm>

#include "pc/bios.h"
#include "text_fixture.h"

namespace {

// A colour that names the glyph pixel it was asked for.
std::int16_t ByPlace(std::int16_t, std::int16_t ox, std::int16_t oy) { return std::int16_t(1 + ox + 8 * oy); }

std::int16_t ByKind(std::int16_t o, std::int16_t, std::int16_t) { return o ? 200 : 100; }

}  // namespace

TEST(ScanLine, RowsLaidOutOneByOneMakeTheUprightLine) {
  pc::load_program();
  VGAMax();
  GetCharSet(6, 16);
  const char* line = "Wow!";
  Calls().clear();
  Print256(4, 20, line, ByPlace);
  const Picture upright = ReadPicture();

  pc::load_program();
  VGAMax();
  GetCharSet(6, 16);
  for (std::int16_t ln = 0; ln < 16; ++ln) ScPrint256(4, std::int16_t(20 + ln), line, ByPlace, ln);
  EXPECT_EQ(ReadPicture(), upright);
}

TEST_F(TextTest, ScanLineRowsOutsideTheGlyphDrawNothing) {
  UseTable(8);
  for (int r = 0; r < 8; ++r) SetRow(1, r, 0xFF);
  SetRow(2, 0, 0xFF);  // the bytes after glyph 1 must not be taken for its rows 8 to 15
  for (std::int16_t ln : {8, 12, 15, 16, -1, 1000}) ScChar256(0, 0, 1, ln, Numbered);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(ReadPicture().empty());
  ScChar256(0, 0, 1, 7, Numbered);
  EXPECT_EQ(Calls().size(), 8u);
  EXPECT_EQ(Calls().front(), (GcolCall{1, 0, 7}));
}

TEST_F(TextTest, RaisedLonePixelWritesItsEdgeFirst) {
  SetRow(1, 5, 1 << 3);
  Char3D256(0, 0, 1, Numbered);
  const std::vector<Written> expected = {{5, 4, {0, 4, 4}}, {6, 5, {1, 3, 5}}};
  EXPECT_EQ(WrittenInCallOrder(), expected);
}

TEST_F(TextTest, RaisedGlyphPixelKeepsItsColourUnderANeighboursEdge) {
  SetRow(1, 4, 1 << 4);
  SetRow(1, 5, 1 << 3);  // its edge falls on the lit pixel above and to the left
  Char3D256(0, 0, 1, Numbered);
  const std::vector<Written> expected = {{4, 3, {0, 5, 3}}, {5, 4, {1, 4, 4}}, {6, 5, {1, 3, 5}}};
  EXPECT_EQ(WrittenInCallOrder(), expected);
}

TEST_F(TextTest, RaisedFullGlyphEdgesOnlyTheTopAndLeft) {
  for (int r = 0; r < 16; ++r) SetRow(1, r, 0xFF);
  Char3D256(10, 5, 1, ByKind);
  Picture expected;
  for (int y = 5; y <= 20; ++y)
    for (int x = 12; x <= 19; ++x) expected[{x, y}] = 200;
  for (int x = 11; x <= 18; ++x) expected[{x, 4}] = 100;  // row y1 - 1, not over bit 0
  for (int y = 4; y <= 19; ++y) expected[{11, y}] = 100;  // column x1 + 1, not in the last row
  EXPECT_EQ(ReadPicture(), expected);
}

TEST_F(TextTest, RaisedTextCountsSoffInBytes) {
  SetRow(1, 5, 1 << 3);
  SOFF = 1280;
  Print3D256(0, 0, "\x01", ByKind);
  EXPECT_EQ(ReadPicture(), (Picture{{{5, 20}, 100}, {{6, 21}, 200}}));
}

TEST_F(TextTest, RaisedStringLaterCharacterWinsTheEdgeColumn) {
  SetRow(1, 1, 0x01);  // bit 0 at x1 + 9
  SetRow(2, 1, 0x80);  // edge of the next character at x1 + 8 + 1, row 0
  SetRow(1, 0, 0x01);
  Print3D256(0, 0, "\x01\x02", ByKind);
  EXPECT_EQ(PixelAt(9, 0), 100);
  EXPECT_EQ(PixelAt(9, 1), 200);
}
