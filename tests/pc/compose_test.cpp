// Scan-out of the modelled VGA: which memory each scan line of a composed frame shows under the
// display start, offset, scan doubling, line compare and display end, the pixel order within a
// row, chain-4 mode 13h, and how DAC values become colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

using pc::vga::kHeight;
using pc::vga::kWidth;

void crtc(std::uint8_t index, std::uint8_t value) { pc::outport(0x3D4, std::uint16_t(index | value << 8)); }

void mode_13h() {
  pc::load_program();
  pc::Regs r;
  r.ax = 0x0013;
  pc::int10h(r);
}

// Mode 13h unchained, byte addressing, 480 lines shown, no split: the registers of the 320 x 480
// planar mode.
void planar_480() {
  mode_13h();
  pc::outport(0x3C4, 0x0604);
  pc::outportb(0x3C2, 0xE3);
  crtc(0x11, 0x0E);
  for (std::uint16_t v : {0xE317, 0x0B06, 0x3E07, 0x4009, 0xEA10, 0x8C11, 0xDF12, 0x0014, 0xE715, 0x0416})
    pc::outport(0x3D4, v);
}

void start_at(std::uint16_t start) {
  crtc(0x0C, std::uint8_t(start >> 8));
  crtc(0x0D, std::uint8_t(start));
}

// DAC entry i gets a colour of its own: red i mod 64, green i div 64.
void distinct_palette() {
  pc::outportb(0x3C8, 0);
  for (int i = 0; i < 256; ++i) {
    pc::outportb(0x3C9, std::uint8_t(i & 63));
    pc::outportb(0x3C9, std::uint8_t(i >> 6));
    pc::outportb(0x3C9, 0);
  }
}

// Every byte of memory row r (80 bytes, all planes) holds r mod 256.
void rows_numbered() {
  auto& a = pc::adapter();
  for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o)
    for (int p = 0; p < 4; ++p) a.set_plane(p, o, std::uint8_t(o / 80));
}

std::vector<std::uint32_t> frame() {
  auto composed = std::make_unique<pc::vga::Frame>();
  pc::adapter().compose(*composed);
  std::vector<std::uint32_t> out(kWidth * kHeight, 0xDEADBEEF);
  composed->to_rgb(out.data());
  return out;
}

// The DAC entry a composed pixel shows, under distinct_palette.
int entry_at(const std::vector<std::uint32_t>& f, int x, int line) {
  const std::uint32_t c = f[line * kWidth + x];
  return int(((c >> 16) & 0xFF) >> 2) | int((((c >> 8) & 0xFF) >> 2) << 6);
}

TEST(Compose, SplitShowsRowsFromOffset0UnderTheLineCompare) {
  planar_480();
  crtc(0x09, 0x80);  // scan doubling, line compare bit 9 clear
  crtc(0x18, 0xA0);  // line compare 416: bit 8 comes from 07h bit 4, set by 3Eh
  start_at(2560);    // row 32
  distinct_palette();
  rows_numbered();
  const auto f = frame();
  // Scan lines 0-416 from the display start, two per row: rows 32 to 240, the last on one line.
  for (int line = 0; line <= 416; ++line) ASSERT_EQ(entry_at(f, 0, line), 32 + line / 2) << "line " << line;
  // The last 63 from offset 0: rows 0 to 30 twice, row 31 once.
  for (int line = 417; line < kHeight; ++line)
    ASSERT_EQ(entry_at(f, 319, line), (line - 417) / 2) << "line " << line;
}

TEST(Compose, LineCompareAtOrBeyondTheDisplayEndShowsNoSplit) {
  for (const int lc : {479, 480, 1023}) {
    planar_480();
    crtc(0x18, std::uint8_t(lc));
    crtc(0x07, std::uint8_t(0x2E | ((lc >> 4) & 0x10)));  // protected: only bit 4 changes
    crtc(0x09, std::uint8_t((lc >> 3) & 0x40));
    ASSERT_EQ(pc::adapter().line_compare(), lc);
    distinct_palette();
    rows_numbered();
    const auto f = frame();
    for (int line = 0; line < kHeight; ++line)
      ASSERT_EQ(entry_at(f, 100, line), line & 0xFF) << "line compare " << lc << ", line " << line;
  }
}

TEST(Compose, PixelsOfARowComeFromThePlanesInTurn) {
  planar_480();
  distinct_palette();
  auto& a = pc::adapter();
  for (int k = 0; k < 80; ++k)
    for (int p = 0; p < 4; ++p) a.set_plane(p, std::uint32_t(160 + k), std::uint8_t((4 * k + p) & 0xFF));
  const auto f = frame();
  for (int x = 0; x < kWidth; ++x) ASSERT_EQ(entry_at(f, x, 2), x & 0xFF) << "x " << x;
}

TEST(Compose, DisplayStartAndOffsetPlaceTheRows) {
  planar_480();
  distinct_palette();
  rows_numbered();
  // A start inside a row moves the picture left by four pixels per byte.
  start_at(80 * 5 + 3);
  auto f = frame();
  EXPECT_EQ(entry_at(f, 0, 0), 5);
  EXPECT_EQ(entry_at(f, 307, 0), 5);
  EXPECT_EQ(entry_at(f, 308, 0), 6);
  // Offset 14h: rows 40 bytes apart, so every second line starts in the middle of a memory row.
  start_at(0);
  crtc(0x13, 0x14);
  f = frame();
  for (int line = 0; line < 400; ++line) ASSERT_EQ(entry_at(f, 0, line), line / 2) << "line " << line;
}

TEST(Compose, ByteAddressesWrapAt64K) {
  planar_480();
  distinct_palette();
  rows_numbered();               // the last row, 819, is 16 bytes long and holds 51
  start_at(std::uint16_t(65520));  // row 819 first: 16 bytes, then offset 0 in the same line
  const auto f = frame();
  EXPECT_EQ(entry_at(f, 63, 0), 819 & 0xFF);
  EXPECT_EQ(entry_at(f, 64, 0), 0);
  EXPECT_EQ(entry_at(f, 0, 1), 0);  // the next line starts at 65520 + 80, wrapped to 64
  EXPECT_EQ(entry_at(f, 64, 1), 1);
}

TEST(Compose, Mode13hDoublesItsRowsAndShows400Lines) {
  mode_13h();
  distinct_palette();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pc::pokeb(0xA000, std::uint16_t(320 * y + x), std::uint8_t(x ^ y));
  const auto f = frame();
  for (int line = 0; line < 400; ++line)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(entry_at(f, x, line), (x ^ (line / 2)) & 0xFF) << x << ", " << line;
  for (int line = 400; line < kHeight; ++line) ASSERT_EQ(f[line * kWidth + 5], 0u) << "line " << line;
}

TEST(Compose, SixBitDacValuesWidenToEightBits) {
  planar_480();
  pc::outportb(0x3C8, 7);
  for (std::uint8_t v : {63, 1, 32}) pc::outportb(0x3C9, v);
  auto& a = pc::adapter();
  for (int p = 0; p < 4; ++p) a.set_plane(p, 0, 7);
  const auto f = frame();
  EXPECT_EQ(f[0], 0xFF0482u);  // 63 -> 255, 1 -> 4, 32 -> 130
}

TEST(Compose, TextModeAndPaletteAccessShowBlack) {
  planar_480();
  auto& a = pc::adapter();
  for (int p = 0; p < 4; ++p) a.set_plane(p, 0, 15);  // white in the BIOS palette
  ASSERT_EQ(frame()[0], 0xFFFFFFu);
  pc::outportb(0x3C0, 0x12);  // index without bit 5: the attribute controller owns the palette
  EXPECT_EQ(frame()[0], 0u);
  pc::inportb(0x3DA);
  pc::outportb(0x3C0, 0x20);
  EXPECT_EQ(frame()[0], 0xFFFFFFu);
  pc::textmode(2);
  EXPECT_EQ(frame()[0], 0u);
}

// The frame itself: DAC indices with the PEL mask and colour plane enable applied, the DAC's
// colours beside them, and black lines past the display end as lines not shown.
TEST(Compose, FrameHoldsMaskedIndicesAndTheDacColours) {
  mode_13h();
  pc::outportb(0x3C8, 0x35);
  for (std::uint8_t v : {63, 1, 32}) pc::outportb(0x3C9, v);
  pc::pokeb(0xA000, 320 * 3 + 7, 0xB5);  // (7, 3)
  auto frame = std::make_unique<pc::vga::Frame>();
  pc::adapter().compose(*frame);
  EXPECT_EQ(frame->shown_lines, 400);
  EXPECT_EQ(frame->pixels[6 * kWidth + 7], 0xB5);
  EXPECT_EQ(frame->pixels[7 * kWidth + 7], 0xB5);  // doubled
  EXPECT_EQ(frame->palette[0x35], 0xFF0482u);
  EXPECT_EQ(frame->palette[15], 0xFFFFFFu);
  EXPECT_EQ(frame->rgb(0, 400), 0u);

  pc::inportb(0x3DA);
  pc::outportb(0x3C0, 0x32);  // colour plane enable 7: bit 3 of each nibble off
  pc::outportb(0x3C0, 0x07);
  pc::outportb(0x3C6, 0x7F);  // PEL mask: bit 7 off
  pc::adapter().compose(*frame);
  EXPECT_EQ(frame->pixels[6 * kWidth + 7], 0x35);
  EXPECT_EQ(frame->rgb(7, 6), 0xFF0482u);

  pc::textmode(2);
  pc::adapter().compose(*frame);
  EXPECT_EQ(frame->shown_lines, 0);
  EXPECT_EQ(frame->pixels[6 * kWidth + 7], 0);
  EXPECT_EQ(frame->rgb(7, 6), 0u);
}

// What counts as a change of the picture: a write to memory, to the CRTC or attribute
// controller, to the DAC (once an entry is complete) or the PEL mask. Sequencer, graphics and
// miscellaneous writes and every read leave it as it was.
TEST(Compose, ScanOutChangesWithTheWritesItReads) {
  const struct {
    const char* what;
    void (*access)();
    bool changes;
  } cases[] = {
      {"memory write", [] { pc::pokeb(0xA000, 1000, 1); }, true},
      {"graphics mode, then a latch write", [] {
         pc::outport(0x3CE, 0x4105);
         pc::pokeb(0xA000, 1000, 1);
         pc::outport(0x3CE, 0x4005);
       }, true},
      {"DAC entry", [] {
         pc::outportb(0x3C8, 9);
         for (int c = 0; c < 3; ++c) pc::outportb(0x3C9, 5);
       }, true},
      {"DAC entry two components in", [] {
         pc::outportb(0x3C8, 9);
         pc::outportb(0x3C9, 5);
         pc::outportb(0x3C9, 5);
       }, false},
      {"PEL mask", [] { pc::outportb(0x3C6, 0x0F); }, true},
      {"display start", [] { crtc(0x0C, 0x12); }, true},
      {"attribute index (the picture off)", [] { pc::outportb(0x3C0, 0x12); }, true},
      {"map mask", [] { pc::outport(0x3C4, 0x0302); }, false},
      {"graphics bit mask", [] { pc::outport(0x3CE, 0xFF08); }, false},
      {"miscellaneous output", [] { pc::outportb(0x3C2, 0x63); }, false},
      {"memory read", [] { pc::peekb(0xA000, 1000); }, false},
      {"DAC read", [] {
         pc::outportb(0x3C7, 3);
         pc::inportb(0x3C9);
       }, false},
      {"status read", [] { pc::inportb(0x3DA); }, false},
      {"mode set", [] {
         pc::Regs r;
         r.ax = 0x0013;
         pc::int10h(r);
       }, true},
  };
  auto frame = std::make_unique<pc::vga::Frame>();
  for (const auto& c : cases) {
    mode_13h();
    const auto& a = pc::adapter();
    EXPECT_TRUE(a.compose_if_changed(*frame)) << c.what;
    EXPECT_FALSE(a.scanout_changed()) << c.what;
    c.access();
    EXPECT_EQ(a.scanout_changed(), c.changes) << c.what;
    EXPECT_EQ(a.compose_if_changed(*frame), c.changes) << c.what;
    // Written memory is there, flag or not.
    pc::pokeb(0xA000, 2000, 0x5A);
    EXPECT_TRUE(a.scanout_changed()) << c.what;
    EXPECT_EQ(pc::peekb(0xA000, 2000), 0x5A) << c.what;
  }
}

}  // namespace
