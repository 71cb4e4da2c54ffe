// Upright and upside-down text, the character sets behind them, the font file, and the
// colour-function protocol that every style shares.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "pc/bios.h"
#include "pc/data_files.h"
#include "text_fixture.h"

namespace {

// A colour function takes three int16_t arguments and returns the colour. This one ignores them,
// so every lit pixel of a string gets the same value and a whole picture can be compared at once.
std::int16_t Return31(std::int16_t, std::int16_t, std::int16_t) { return 31; }
std::int16_t Return18(std::int16_t, std::int16_t, std::int16_t) { return 18; }
// 300 does not fit in a byte. It is 12Ch, so a write that keeps only the low byte leaves 2Ch = 44.
std::int16_t Return300(std::int16_t, std::int16_t, std::int16_t) { return 300; }

}  // namespace

TEST_F(TextTest, UprightCharacterVisitsRowsFromTheTopAndEachRowFromBitZero) {
  SetRow(1, 0, 0x81);
  SetRow(1, 2, 0x10);
  Char256(10, 3, 1, Numbered);
  // Bit b of row r lands at (x1 + 8 - b, y1 + r), so bit 0 is the rightmost column and comes first
  // within its row. Bit 4 of row 2 gives 10 + 8 - 4 = 14 and 3 + 2 = 5.
  const std::vector<Written> expected = {
      {18, 3, {1, 0, 0}},  // bit 0 at x1 + 8
      {11, 3, {1, 7, 0}},  // bit 7 at x1 + 1
      {14, 5, {1, 4, 2}},
  };
  EXPECT_EQ(WrittenInCallOrder(), expected);
}

TEST_F(TextTest, RedrawingRecoloursExactlyTheGlyphPixels) {
  SetRow(65, 0, 0x3C);
  SetRow(65, 7, 0xC3);
  // Plane 3 at byte 3 is x = 4 * 3 + 3 = 15. The value must survive both prints, which shows that
  // text leaves its unlit pixels alone instead of painting a background.
  pc::adapter().set_plane(3, 80 * 0 + 3, 99);  // (15, 0): an unlit pixel of the second cell
  Print256(0, 0, "AA", Return31);
  Print256(0, 0, "AA", Return18);
  Picture expected;
  for (int a = 0; a < 2; ++a) {
    // 3Ch lights bits 2 to 5 of row 0, and C3h lights bits 0, 1, 6 and 7 of row 7.
    for (int cx = 2; cx <= 5; ++cx) expected[{8 * a + 8 - cx, 0}] = 18;
    for (int cx : {0, 1, 6, 7}) expected[{8 * a + 8 - cx, 7}] = 18;
  }
  expected[{15, 0}] = 99;
  EXPECT_EQ(ReadPicture(), expected);
}

TEST_F(TextTest, OnlyTheLowByteOfTheColourIsWritten) {
  SetRow(1, 0, 0x01);
  Char256(0, 0, 1, Return300);
  EXPECT_EQ(PixelAt(8, 0), 44);
}

TEST_F(TextTest, HighCodesSelectTheUpperGlyphs) {
  SetRow(128, 0, 0x80);
  SetRow(255, 1, 0x01);
  // These codes are negative where char is signed, so the glyph index has to come from the
  // unsigned byte. Bit 7 of the first lands at 8 - 7 = 1, and bit 0 of the second at 8 + 8 = 16.
  Print256(0, 0, "\x80\xFF", Numbered);
  const std::vector<Written> expected = {{1, 0, {1, 7, 0}}, {16, 1, {1, 0, 1}}};
  EXPECT_EQ(WrittenInCallOrder(), expected);
}

TEST_F(TextTest, UpsideDownCharacterMirrorsTheUprightOneAboutItsLastRow) {
  SetRow(1, 0, 0xF0);
  SetRow(1, 15, 0x0F);
  SetRow(1, 9, 0x42);
  Char256(0, 0, 1, Numbered);
  const std::vector<GcolCall> upright_calls = Calls();
  std::map<std::pair<int, int>, int> mirrored;
  // Drawn at y1 = 16, row cy lands at 16 + 16 - cy, so an upright pixel at y moves to 32 - y while
  // its column stays the same.
  for (const auto& [xy, c] : ReadPicture()) mirrored[{xy.first, 2 * 16 - xy.second}] = c;

  ReloadOnTheSameTable();
  Calls().clear();
  WChar256(0, 16, 1, Numbered);
  // The colour function is still asked by glyph row and not by screen row, in the same order, so
  // both ways up get the same colours.
  EXPECT_EQ(Calls(), upright_calls);
  EXPECT_EQ(ReadPicture(), mirrored);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(PixelAt(x, 16), 0);
}

TEST_F(TextTest, ReflectionDrawsOnlyPositionsFourToSix) {
  // Glyph 0 and each letter light one pixel of a row of their own: bit 0 of row 1 + letter.
  SetRow(0, 0, 0x01);
  // The lit row tells which glyph was drawn: 'e' lights row 5, while row 0 can only come from the
  // terminator, which is drawn as glyph 0 when it falls on position 4, 5 or 6.
  for (int i = 0; i < 7; ++i) SetRow('a' + i, 1 + i, 0x01);
  const std::string text = "abcdefg";
  // (position, row of the glyph drawn there)
  const std::vector<std::pair<std::size_t, std::vector<std::pair<int, int>>>> cases = {
      {3, {}},
      {4, {{4, 0}}},
      {5, {{4, 5}, {5, 0}}},
      {6, {{4, 5}, {5, 6}, {6, 0}}},
      {7, {{4, 5}, {5, 6}, {6, 7}}},
  };
  for (const auto& [length, drawn] : cases) {
    ReloadOnTheSameTable();
    WPrint256(0, 16, text.substr(0, length).c_str(), Return31);
    Picture expected;
    // With length 5, 'e' at position 4 gives (40, 27) and the terminator at position 5 gives (48,
    // 32).
    for (const auto& [a, row] : drawn) expected[{8 * a + 8, 16 + 16 - row}] = 31;
    EXPECT_EQ(ReadPicture(), expected) << "length " << length;
  }
}

TEST_F(TextTest, PlainStylesFollowSoffInPixels) {
  SetRow(1, 0, 0x01);
  // Here the offset counts pixels: 1280 / 320 moves the text down 4 lines.
  SOFF = 1280;
  Char256(0, 0, 1, Return31);
  EXPECT_EQ(ReadPicture(), (Picture{{{8, 4}, 31}}));
}

// Every string routine over a string of empty glyphs, and over the empty string.
TEST_F(TextTest, EmptyGlyphsAndEmptyStringsCallNothingAndWriteNothing) {
  const std::vector<std::pair<const char*, std::function<void(const char*)>>> styles = {
      {"Print256", [](const char* s) { Print256(20, 20, s, Numbered); }},
      {"WPrint256", [](const char* s) { WPrint256(20, 20, s, Numbered); }},
      {"SPrint256", [](const char* s) { SPrint256(20, 20, s, Numbered); }},
      {"BPrint256", [](const char* s) { BPrint256(20, 20, s, Numbered); }},
      {"ScPrint256", [](const char* s) { for (std::int16_t ln = 0; ln < 16; ++ln) ScPrint256(20, 20, s, Numbered, ln); }},
      {"Print3D256", [](const char* s) { Print3D256(20, 20, s, Numbered); }},
      {"SpPrint", [](const char* s) { SpPrint(20, 20, s, Numbered); }},
  };
  for (const auto& [name, draw] : styles) {
    // Seven spaces reach positions 4 to 6, the ones WPrint256 draws; a string of three would not
    // exercise it.
    for (const char* s : {"       ", ""}) {
      Calls().clear();
      draw(s);
      EXPECT_TRUE(Calls().empty()) << name << " \"" << s << "\"";
      // The picture is not reset between styles, so a stray pixel also fails the cases after it.
      // The first name reported is the one to look at.
      EXPECT_TRUE(ReadPicture().empty()) << name << " \"" << s << "\"";
    }
  }
}

// A glyph taller than a style's working copy draws the rows that fit, as a glyph of that
// height would, and nothing past them.
TEST_F(TextTest, TallGlyphsDrawTheRowsThatFit) {
  // fits is the number of rows the style can draw, tall a height 8 rows beyond it, and mirrored
  // marks the style whose rows run upwards from the bottom.
  struct Case {
    const char* name;
    std::int16_t fits, tall;
    bool mirrored;
    std::function<void(std::int16_t y1)> draw;
  };
  const std::vector<Case> cases = {
      {"Char256", 32, 40, false, [](std::int16_t y1) { Char256(4, y1, 0, Numbered); }},
      {"WChar256", 32, 40, true, [](std::int16_t y1) { WChar256(4, y1, 0, Numbered); }},
      {"SChar256", 16, 24, false, [](std::int16_t y1) { SChar256(4, y1, 0, Seven); }},
      {"BChar256", 16, 24, false, [](std::int16_t y1) { BChar256(4, y1, 0, Numbered); }},
      {"ScChar256", 16, 24, false,
       [](std::int16_t y1) { for (std::int16_t ln = 0; ln < 24; ++ln) ScChar256(4, std::int16_t(y1 + ln), 0, ln, Numbered); }},
      {"Char3D256", 16, 24, false, [](std::int16_t y1) { Char3D256(4, y1, 0, Seven); }},
      {"SpChar", 16, 24, false,
       [](std::int16_t y1) {
         // Columns -1 and 8 and row -1 are the ring around the glyph, where edges are drawn. The
         // same range runs for both heights, so the calls past the end of the 16-row glyph must
         // draw nothing.
         for (std::int16_t cy = -1; cy < 24; ++cy)
           for (std::int16_t cx = -1; cx <= 8; ++cx)
             for (std::int16_t wo = 0; wo < 4; ++wo) SpChar(4, y1, 0, Seven, cx, cy, wo);
       }},
  };
  for (const Case& c : cases) {
    // Each rendering starts from a freshly loaded program and an empty table. The returned pair
    // holds copies, so the next rendering can clear the call log without touching this result.
    auto render = [&](std::int16_t height, std::int16_t y1) {
      pc::load_program();
      VGAMax();
      Calls().clear();
      table_.fill(0);
      UseTable(height);
      // Bits 0 and 7 are lit in every row, plus one of bits 1 to 6 that moves with the row: 83h,
      // 85h, 89h and so on, repeating after six. Neighbouring rows differ, so a row drawn in the
      // wrong place shows.
      for (int r = 0; r < height; ++r) SetRow(0, r, std::uint8_t(0x81 | (1 << (r % 6 + 1))));
      c.draw(y1);
      return std::pair{Calls(), ReadPicture()};
    };
    // Upside down, row cy of the tall glyph lands at y1 + tall - cy.
    const auto fitting = render(c.fits, std::int16_t(c.mirrored ? 8 + c.tall - c.fits : 8));
    const auto tall = render(c.tall, 8);
    EXPECT_EQ(tall.first, fitting.first) << c.name;
    EXPECT_EQ(tall.second, fitting.second) << c.name;
    // Two empty logs would compare equal, so a style that drew nothing has to fail here.
    EXPECT_FALSE(fitting.first.empty()) << c.name;
  }
}

TEST(CharSet, RomSetSixIsTheEightBySixteenSet) {
  pc::load_program();
  GetCharSet(6, 16);
  EXPECT_EQ(YFont, 16);
  EXPECT_EQ(CharAdd, pc::rom_segment(pc::bios::kRomSegment));
  EXPECT_EQ(CharOff, pc::bios::kFont8x16Offset);
  // A glyph takes 16 consecutive bytes, so 'A' starts 65 * 16 = 1040 bytes into the set.
  for (int r = 0; r < 16; ++r)
    EXPECT_EQ(CharAdd[std::uint16_t(CharOff + 'A' * 16 + r)], pc::bios::kRomFont8x16[std::size_t('A' * 16 + r)]);
}

TEST(CharSet, ShowTextFromTheRomSet) {
  pc::load_program();
  VGAMax();
  GetCharSet(6, 16);
  const std::string line = "It's Fantastic!";
  Print256(0, 0, line.c_str(), Return31);
  // Built straight from the ROM bytes, independently of CharAdd and CharOff, with the same placing
  // of bits as upright text.
  Picture expected;
  for (std::size_t a = 0; a < line.size(); ++a)
    for (int cy = 0; cy < 16; ++cy)
      for (int cx = 0; cx < 8; ++cx)
        if ((pc::bios::kRomFont8x16[std::uint8_t(line[a]) * 16u + std::size_t(cy)] >> cx) & 1)
          expected[{int(8 * a) + 8 - cx, cy}] = 31;
  EXPECT_EQ(ReadPicture(), expected);
  EXPECT_GT(expected.size(), 100u);
  // Glyph 0 (the reflection's terminator) and the space are empty in the ROM.
  Calls().clear();
  Print256(0, 40, " ", Numbered);
  Char256(0, 40, 0, Numbered);
  EXPECT_TRUE(Calls().empty());
}

// Runs each test in a scratch directory of its own, named after the test, because the font is
// looked for in the current directory unless a resolver is set.
class FontFile : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("glimo_font_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    pc::load_program();
    VGAMax();
  }
  void TearDown() override {
    // Leave the directory before removing it, or the process would be left in one that no longer
    // exists.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  // Byte k holds the low byte of 7k + 1, which repeats only after 256 bytes, so shifted data
  // shows.
  void Write(std::size_t n) {
    std::ofstream f("fresno.fnt", std::ios::binary);
    for (std::size_t k = 0; k < n; ++k) f.put(char(k * 7 + 1));
  }
  std::filesystem::path old_, dir_;
};

TEST_F(FontFile, ShortFileIsPaddedWithFFh) {
  Write(10);
  // One byte more than the font's 4096; the last is a guard that must keep its 55h.
  std::array<std::uint8_t, 4097> buf;
  buf.fill(0x55);
  // No file of this name exists, so the load succeeds only because the argument does not choose
  // the file.
  LoadFont("ignored.fnt", buf.data());
  for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(buf[k], std::uint8_t(k * 7 + 1));
  for (std::size_t k = 10; k < 4096; ++k) ASSERT_EQ(buf[k], 0xFF) << k;
  EXPECT_EQ(buf[4096], 0x55);
}

TEST_F(FontFile, OnlyTheFirst4096BytesAreRead) {
  Write(5000);
  std::array<std::uint8_t, 4097> buf;
  buf.fill(0x55);
  LoadFont("fresno.fnt", buf.data());
  EXPECT_EQ(buf[4095], std::uint8_t(4095 * 7 + 1));
  EXPECT_EQ(buf[4096], 0x55);
}

// A program installed elsewhere finds its font where its data files are.
TEST_F(FontFile, FileIsLookedForWhereTheDataFilesAre) {
  const auto data = dir_ / "data";
  std::filesystem::create_directories(data);
  // The temporary stream closes at the end of the statement, so the byte is on disk before the
  // load.
  std::ofstream(data / "fresno.fnt", std::ios::binary).put(char(0x5A));
  pc::set_data_file_resolver([&](const std::string& name, std::size_t) { return (data / name).string(); });
  std::array<std::uint8_t, 4096> buf{};
  LoadFont("fresno.fnt", buf.data());
  // The resolver holds a reference to the local path, so it must be cleared before this test
  // returns.
  pc::set_data_file_resolver(nullptr);
  EXPECT_EQ(buf[0], 0x5A);
  EXPECT_EQ(buf[1], 0xFF);
}

TEST_F(FontFile, MissingFileLeavesGraphicsSaysExitAndFails) {
  std::array<std::uint8_t, 4096> buf{};
  ::testing::internal::CaptureStdout();
  // Stays -1 if no exit is requested, which keeps that case apart from an exit with code 0.
  int code = -1;
  try {
    LoadFont("fresno.fnt", buf.data());
  } catch (const pc::ExitRequest& e) {
    code = e.code;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Exit");
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(pc::adapter().graphics());
}
