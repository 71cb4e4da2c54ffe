// The modelled VGA seen from the CPU: write and read modes through the latches, chain-4 and
// unchained addressing, the video window's edges, the DAC, CRTC protection and the attribute
// flip-flop, all through the port bus and far memory.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

using Planes = std::array<std::uint8_t, 4>;

constexpr std::uint16_t kVideo = 0xA000;

void seq(std::uint8_t index, std::uint8_t value) { pc::outport(0x3C4, std::uint16_t(index | value << 8)); }
void gc(std::uint8_t index, std::uint8_t value) { pc::outport(0x3CE, std::uint16_t(index | value << 8)); }
void crtc(std::uint8_t index, std::uint8_t value) { pc::outport(0x3D4, std::uint16_t(index | value << 8)); }
std::uint8_t crtc_read(std::uint8_t index) {
  pc::outportb(0x3D4, index);
  return pc::inportb(0x3D5);
}

Planes planes_at(std::uint16_t offset) {
  const auto& a = pc::adapter();
  return {a.plane(0, offset), a.plane(1, offset), a.plane(2, offset), a.plane(3, offset)};
}

void set_planes(std::uint16_t offset, Planes v) {
  for (int p = 0; p < 4; ++p) pc::adapter().set_plane(p, offset, v[p]);
}

// Mode 13h with chain-4 switched off: four planes behind each offset.
void unchained() {
  pc::load_program();
  pc::Regs r;
  r.ax = 0x0013;
  pc::int10h(r);
  seq(0x04, 0x06);
}

struct WriteCase {
  const char* name;
  std::uint8_t mode, set_reset, enable, function_rotate, bit_mask, map_mask, value;
  Planes latch, before, after;
};

// The latches come from offset 100, the write goes to offset 200.
const WriteCase kWrites[] = {
    {"mode0_every_plane", 0, 0, 0, 0x00, 0xFF, 0x0F, 0x5A, {1, 2, 3, 4}, {9, 9, 9, 9}, {0x5A, 0x5A, 0x5A, 0x5A}},
    {"mode0_map_mask", 0, 0, 0, 0x00, 0xFF, 0x05, 0x5A, {1, 2, 3, 4}, {9, 9, 9, 9}, {0x5A, 9, 0x5A, 9}},
    {"mode0_map_mask_0", 0, 0, 0, 0x00, 0xFF, 0x00, 0x5A, {1, 2, 3, 4}, {9, 9, 9, 9}, {9, 9, 9, 9}},
    {"mode0_set_reset", 0, 0x0A, 0x0F, 0x00, 0xFF, 0x0F, 0x5A, {1, 2, 3, 4}, {9, 9, 9, 9}, {0x00, 0xFF, 0x00, 0xFF}},
    {"mode0_set_reset_some_planes", 0, 0x0F, 0x03, 0x00, 0xFF, 0x0F, 0x5A, {1, 2, 3, 4}, {9, 9, 9, 9}, {0xFF, 0xFF, 0x5A, 0x5A}},
    {"mode0_rotate", 0, 0, 0, 0x04, 0xFF, 0x0F, 0x12, {1, 2, 3, 4}, {9, 9, 9, 9}, {0x21, 0x21, 0x21, 0x21}},
    {"mode0_rotate_then_and", 0, 0, 0, 0x09, 0xFF, 0x0F, 0x81, {0xFF, 0x80, 0x40, 0x00}, {9, 9, 9, 9}, {0xC0, 0x80, 0x40, 0x00}},
    {"mode0_and", 0, 0, 0, 0x08, 0xFF, 0x0F, 0x3C, {0xF0, 0x0F, 0xFF, 0x00}, {9, 9, 9, 9}, {0x30, 0x0C, 0x3C, 0x00}},
    {"mode0_or", 0, 0, 0, 0x10, 0xFF, 0x0F, 0x3C, {0xF0, 0x0F, 0xFF, 0x00}, {9, 9, 9, 9}, {0xFC, 0x3F, 0xFF, 0x3C}},
    {"mode0_xor", 0, 0, 0, 0x18, 0xFF, 0x0F, 0x3C, {0xF0, 0x0F, 0xFF, 0x00}, {9, 9, 9, 9}, {0xCC, 0x33, 0xC3, 0x3C}},
    {"mode0_bit_mask_keeps_latch_bits", 0, 0, 0, 0x00, 0x0F, 0x0F, 0xFF, {0xA0, 0x50, 0x00, 0xF0}, {9, 9, 9, 9}, {0xAF, 0x5F, 0x0F, 0xFF}},
    {"mode0_bits_above_the_function_ignored", 0, 0, 0, 0x20, 0xFF, 0x0F, 0x5A, {1, 2, 3, 4}, {9, 9, 9, 9}, {0x5A, 0x5A, 0x5A, 0x5A}},
    {"mode1_copies_latches_whatever_the_data", 1, 0x0F, 0x0F, 0x18, 0x00, 0x0F, 0x5A, {1, 2, 3, 4}, {9, 9, 9, 9}, {1, 2, 3, 4}},
    {"mode1_map_mask", 1, 0, 0, 0x00, 0xFF, 0x0A, 0x00, {1, 2, 3, 4}, {9, 9, 9, 9}, {9, 2, 9, 4}},
    {"mode2_colour_bits_fill_planes", 2, 0, 0, 0x04, 0xFF, 0x0F, 0x05, {1, 2, 3, 4}, {9, 9, 9, 9}, {0xFF, 0x00, 0xFF, 0x00}},
    {"mode2_bit_mask", 2, 0, 0, 0x00, 0xF0, 0x0F, 0x0C, {0x11, 0x22, 0x33, 0x44}, {9, 9, 9, 9}, {0x01, 0x02, 0xF3, 0xF4}},
    {"mode3_data_masks_set_reset", 3, 0x03, 0x00, 0x00, 0xFF, 0x0F, 0xF0, {0x0F, 0x0F, 0xFF, 0xFF}, {9, 9, 9, 9}, {0xFF, 0xFF, 0x0F, 0x0F}},
    {"mode3_rotate_and_bit_mask", 3, 0x01, 0x00, 0x04, 0x3C, 0x0F, 0x0F, {0x00, 0xFF, 0x00, 0xFF}, {9, 9, 9, 9}, {0x30, 0xCF, 0x00, 0xCF}},
};

class WriteModes : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteModes, CombineDataLatchesAndRegisters) {
  const WriteCase& c = GetParam();
  unchained();
  set_planes(100, c.latch);
  set_planes(200, c.before);
  pc::peekb(kVideo, 100);  // loads the latches
  gc(0x00, c.set_reset);
  gc(0x01, c.enable);
  gc(0x03, c.function_rotate);
  gc(0x08, c.bit_mask);
  gc(0x05, c.mode);
  seq(0x02, c.map_mask);
  pc::pokeb(kVideo, 200, c.value);
  EXPECT_EQ(planes_at(200), c.after);
  EXPECT_EQ(planes_at(100), c.latch);
}

INSTANTIATE_TEST_SUITE_P(Vga, WriteModes, testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VgaRead, ReadMapPicksThePlaneAndEveryReadLoadsAllLatches) {
  unchained();
  set_planes(7, {0x11, 0x22, 0x33, 0x44});
  for (std::uint8_t p = 0; p < 4; ++p) {
    gc(0x04, p);
    EXPECT_EQ(pc::peekb(kVideo, 7), 0x11 * (p + 1)) << "read map " << int(p);
  }
  // Write mode 1 stores what the last read latched, in every plane.
  gc(0x05, 0x01);
  pc::pokeb(kVideo, 9, 0);
  EXPECT_EQ(planes_at(9), (Planes{0x11, 0x22, 0x33, 0x44}));
}

TEST(VgaRead, ReadMode1ComparesColoursWhereTheyMatter) {
  unchained();
  // Pixel bit k's colour is the planes' bit k: bit 7 = 0101b, bit 6 = 1111b, bits 5-0 = 0.
  set_planes(3, {0xC0, 0x40, 0xC0, 0x40});
  gc(0x05, 0x08);
  gc(0x02, 0x05);  // colour compare 0101b
  gc(0x07, 0x0F);
  EXPECT_EQ(pc::peekb(kVideo, 3), 0x80);
  gc(0x07, 0x05);  // planes 1 and 3 do not matter: 0101b and 1111b both match x1x1b
  EXPECT_EQ(pc::peekb(kVideo, 3), 0xC0);
  gc(0x07, 0x00);  // nothing matters: every bit matches
  EXPECT_EQ(pc::peekb(kVideo, 3), 0xFF);
  EXPECT_EQ(pc::adapter().latch(2), 0xC0);  // the latches load in read mode 1 too
}

TEST(VgaAddressing, Chain4SpreadsConsecutiveBytesOverThePlanes) {
  pc::load_program();
  pc::Regs r;
  r.ax = 0x0013;
  pc::int10h(r);
  for (std::uint16_t o = 0; o < 8; ++o) pc::pokeb(kVideo, std::uint16_t(320 + o), std::uint8_t(0xA0 + o));
  // Offset o lands in plane o mod 4 at o with its low two bits cleared.
  EXPECT_EQ(planes_at(320), (Planes{0xA0, 0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(planes_at(324), (Planes{0xA4, 0xA5, 0xA6, 0xA7}));
  EXPECT_EQ(planes_at(321), (Planes{0, 0, 0, 0}));
  for (std::uint16_t o = 0; o < 8; ++o) EXPECT_EQ(pc::peekb(kVideo, std::uint16_t(320 + o)), 0xA0 + o);

  // Unchained, the same offset is one byte of every plane the map mask enables.
  seq(0x04, 0x06);
  pc::pokeb(kVideo, 321, 0x77);
  EXPECT_EQ(planes_at(321), (Planes{0x77, 0x77, 0x77, 0x77}));
}

TEST(VgaAddressing, WritesOutsideTheWindowAreDropped) {
  unchained();
  for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o) set_planes(std::uint16_t(o), {1, 2, 3, 4});
  pc::pokeb(0x9FFF, 0x000F, 0xEE);  // 9FFFFh, just below
  pc::pokeb(0xB000, 0x0000, 0xEE);  // B0000h, just above
  pc::pokeb(0xAFFF, 0x0010, 0xEE);  // B0000h through the offset
  pc::pokeb(0xFFFF, 0x0010, 0xEE);  // wraps at 1 MiB to 00000h
  pc::pokeb(0x0000, 0x0000, 0xEE);
  for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o)
    ASSERT_EQ(planes_at(std::uint16_t(o)), (Planes{1, 2, 3, 4})) << "offset " << o;
  EXPECT_EQ(pc::peekb(0xB000, 0), 0xFF);
  // The last byte of the window is inside it, however the address is split.
  pc::pokeb(0xAFFF, 0x000F, 0xEE);
  EXPECT_EQ(planes_at(0xFFFF), (Planes{0xEE, 0xEE, 0xEE, 0xEE}));
  pc::pokeb(0xA000, 0xFFFE, 0xDD);
  EXPECT_EQ(planes_at(0xFFFE), (Planes{0xDD, 0xDD, 0xDD, 0xDD}));
}

TEST(VgaDac, WritesAdvanceAfterEachTripleAndKeepSixBits) {
  pc::load_program();
  pc::outportb(0x3C8, 10);
  for (std::uint8_t v : {0x3F, 0x40, 0xFF, 0x01, 0x02, 0x83}) pc::outportb(0x3C9, v);
  const auto& a = pc::adapter();
  EXPECT_EQ(a.dac(10, 0), 0x3F);
  EXPECT_EQ(a.dac(10, 1), 0x00);
  EXPECT_EQ(a.dac(10, 2), 0x3F);
  EXPECT_EQ(a.dac(11, 0), 0x01);
  EXPECT_EQ(a.dac(11, 1), 0x02);
  EXPECT_EQ(a.dac(11, 2), 0x03);
  EXPECT_EQ(pc::inportb(0x3C8), 12);
  EXPECT_EQ(pc::inportb(0x3C7) & 3, 0);  // write mode

  // The index wraps from 255 to 0.
  pc::outportb(0x3C8, 255);
  for (int i = 0; i < 6; ++i) pc::outportb(0x3C9, std::uint8_t(20 + i));
  EXPECT_EQ(a.dac(255, 2), 22);
  EXPECT_EQ(a.dac(0, 0), 23);
  EXPECT_EQ(pc::inportb(0x3C8), 1);
}

// The BIOS palette of mode 13h: EGA colours, greys, and the colour wheels with the uneven
// levels of the BIOS table.
TEST(VgaDac, Mode13hLoadsTheBiosPalette) {
  pc::load_program();
  pc::Regs r{};
  r.ax = 0x0013;
  pc::int10h(r);
  const struct {
    int entry, r, g, b;
  } cases[] = {{1, 0, 0, 42},     {6, 42, 21, 0},    {15, 63, 63, 63},  {17, 5, 5, 5},    {31, 63, 63, 63},
               {32, 0, 0, 63},    {34, 31, 0, 63},   {38, 63, 0, 31},   {45, 47, 63, 0},  {55, 0, 16, 63},
               {57, 39, 31, 63},  {81, 49, 45, 63},  {83, 58, 45, 63},  {105, 7, 0, 28},  {129, 17, 14, 28},
               {131, 24, 14, 28}, {152, 20, 20, 28}, {177, 4, 0, 16},   {202, 12, 8, 16}, {226, 13, 11, 16},
               {247, 11, 12, 16}, {248, 0, 0, 0},    {255, 0, 0, 0}};
  const auto& a = pc::adapter();
  for (const auto& c : cases) {
    EXPECT_EQ(a.dac(c.entry, 0), c.r) << c.entry;
    EXPECT_EQ(a.dac(c.entry, 1), c.g) << c.entry;
    EXPECT_EQ(a.dac(c.entry, 2), c.b) << c.entry;
  }
}

TEST(VgaDac, ReadsAdvanceAfterEachTriple) {
  pc::load_program();
  pc::outportb(0x3C8, 254);
  for (int i = 0; i < 9; ++i) pc::outportb(0x3C9, std::uint8_t(i + 1));
  pc::outportb(0x3C7, 254);
  EXPECT_EQ(pc::inportb(0x3C7) & 3, 3);  // read mode
  for (int i = 0; i < 9; ++i) EXPECT_EQ(pc::inportb(0x3C9), i + 1) << "component " << i;
}

TEST(VgaCrtc, ProtectBitLocksRegisters0To7ButTheLineCompareBit) {
  pc::load_program();
  pc::Regs r;
  r.ax = 0x0013;
  pc::int10h(r);
  ASSERT_EQ(crtc_read(0x11) & 0x80, 0x80);  // the BIOS leaves 00h-07h protected
  crtc(0x06, 0x0B);
  crtc(0x00, 0x12);
  crtc(0x07, 0x00);
  EXPECT_EQ(crtc_read(0x06), 0xBF);
  EXPECT_EQ(crtc_read(0x00), 0x5F);
  EXPECT_EQ(crtc_read(0x07), 0x0F);  // 1Fh with only bit 4 taken from the write
  crtc(0x07, 0xFF);
  EXPECT_EQ(crtc_read(0x07), 0x1F);
  crtc(0x09, 0x12);  // 08h and above are not protected
  EXPECT_EQ(crtc_read(0x09), 0x12);

  crtc(0x11, 0x0E);
  crtc(0x06, 0x0B);
  crtc(0x07, 0x3E);
  EXPECT_EQ(crtc_read(0x06), 0x0B);
  EXPECT_EQ(crtc_read(0x07), 0x3E);
}

TEST(VgaAttribute, ReadingInputStatusResetsTheFlipFlopToIndex) {
  pc::load_program();
  pc::Regs r;
  r.ax = 0x0013;
  pc::int10h(r);
  // 3C0h alternates index, data, index, ...
  pc::outportb(0x3C0, 0x32);  // index 12h
  pc::outportb(0x3C0, 0x32);  // data: 12h := 32h
  pc::outportb(0x3C0, 0x05);  // index 05h, picture off; the next byte would be data for 05h
  EXPECT_EQ(pc::adapter().attr(0x12), 0x32);
  EXPECT_EQ(pc::inportb(0x3C0), 0x05);

  pc::inportb(0x3DA);
  pc::outportb(0x3C0, 0x32);  // index 12h, picture on
  pc::outportb(0x3C0, 0x03);  // data
  EXPECT_EQ(pc::adapter().attr(0x12), 0x03);
  EXPECT_EQ(pc::adapter().attr(0x05), 0x05);
  EXPECT_EQ(pc::inportb(0x3C0), 0x32);
}

}  // namespace

namespace {

// The host hears of a text mode before the program can print: after the mode is set, from either
// way the program sets it, and not for a graphics mode.
TEST(VideoBios, TextModeHookRunsOnceTheTextModeIsSet) {
  pc::load_program();
  std::vector<bool> graphics_then;
  pc::set_text_mode_hook([&] { graphics_then.push_back(pc::adapter().graphics()); });
  pc::Regs r;
  r.ax = 0x0013;
  pc::int10h(r);
  EXPECT_TRUE(graphics_then.empty());
  pc::textmode(3);
  r.ax = 0x0013;
  pc::int10h(r);
  r.ax = 0x0003;
  pc::int10h(r);
  EXPECT_EQ(graphics_then, (std::vector<bool>{false, false}));
  pc::set_text_mode_hook(nullptr);
}

}  // namespace
