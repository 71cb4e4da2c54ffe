// The video BIOS services of the modelled PC: INT 10h mode set and font pointer. A mode set
// programs the adapter through its ports and clears its memory through the video window, as
// the ROM's own code does.
#include "pc/bios.h"

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/vga_regs.h"

namespace pc {

namespace bios {

namespace {

using namespace vga;

// The register values of one video mode, in the order of the blocks' indices.
struct ModeTable {
  std::uint8_t misc;
  std::uint8_t seq[seq::kCount];
  std::uint8_t crtc[crtc::kCount];
  std::uint8_t gc[gc::kCount];
  std::uint8_t attr[attr::kCount];
};

// Mode 13h as the IBM VGA BIOS programs it.
constexpr ModeTable kMode13h = {
    0x63,
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41,
     0x00, 0x0F, 0x00, 0x00},
};

// Attribute mode control of the colour text modes: text, blinking, line graphics.
constexpr std::uint8_t kTextAttrMode = 0x0C;

// The default 256-colour palette: the 16 EGA colours, a grey ramp, nine colour wheels of 24
// hues (three intensities by three saturations), eight blacks.
std::array<std::uint8_t, 768> default_palette() {
  std::array<std::uint8_t, 768> p{};
  constexpr std::uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  constexpr std::uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) p[i * 3 + c] = ega[i][c];
    for (int c = 0; c < 3; ++c) p[(16 + i) * 3 + c] = grey[i];
  }
  // The five levels each wheel steps through, from its low to its high component, as the
  // BIOS table has them (they are not quite evenly spaced).
  constexpr int levels[3][3][5] = {{{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
                                   {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
                                   {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}}};
  int entry = 32;
  for (int in = 0; in < 3; ++in) {
    for (int sat = 0; sat < 3; ++sat) {
      const int* ramp = levels[in][sat];
      const int h = ramp[4], l = ramp[0];
      // Around the wheel: blue, magenta, red, yellow, green, cyan, back towards blue.
      for (int step = 0; step < 24; ++step) {
        const int seg = step / 4, k = step % 4;
        int r, g, b;
        switch (seg) {
          case 0: r = ramp[k], g = l, b = h; break;
          case 1: r = h, g = l, b = ramp[4 - k]; break;
          case 2: r = h, g = ramp[k], b = l; break;
          case 3: r = ramp[4 - k], g = h, b = l; break;
          case 4: r = l, g = h, b = ramp[k]; break;
          default: r = l, g = ramp[4 - k], b = h; break;
        }
        p[entry * 3] = std::uint8_t(r);
        p[entry * 3 + 1] = std::uint8_t(g);
        p[entry * 3 + 2] = std::uint8_t(b);
        ++entry;
      }
    }
  }
  return p;  // entries 248-255 stay black
}

void write_indexed(std::uint16_t index_port, std::uint8_t index, std::uint8_t value) {
  outportb(index_port, index);
  outportb(std::uint16_t(index_port + 1), value);
}

// The attribute controller's flip-flop back to "index", as the BIOS's read of input status 1
// does (the read's wait for the beam is not the BIOS's to spend).
void attr_flipflop_to_index() { adapter().reset_attribute_flipflop(); }

void program(const ModeTable& t) {
  write_indexed(port::kSeqIndex, seq::kReset, 0x01);  // synchronous reset while the clock changes
  outportb(port::kMiscWrite, t.misc);
  for (std::uint8_t i = seq::kClockingMode; i < seq::kCount; ++i) write_indexed(port::kSeqIndex, i, t.seq[i]);
  write_indexed(port::kSeqIndex, seq::kReset, t.seq[seq::kReset]);

  // Unprotect 00h-07h; the table's own 11h protects them again once they are written.
  write_indexed(port::kCrtcIndex, crtc::kVerticalRetraceEnd, t.crtc[crtc::kVerticalRetraceEnd] & ~crtc::kProtect);
  for (std::uint8_t i = 0; i < crtc::kCount; ++i) write_indexed(port::kCrtcIndex, i, t.crtc[i]);

  // Palette address source 0 while the palette registers load: the screen is off meanwhile.
  attr_flipflop_to_index();
  for (std::uint8_t i = 0; i < attr::kCount; ++i) {
    outportb(port::kAttrIndexData, i);
    outportb(port::kAttrIndexData, t.attr[i]);
  }
  for (std::uint8_t i = 0; i < gc::kCount; ++i) write_indexed(port::kGcIndex, i, t.gc[i]);
}

// Zeros in all four planes: unchained for the moment, every plane enabled, write mode 0.
void clear_memory(const ModeTable& t) {
  write_indexed(port::kSeqIndex, seq::kMemoryMode, t.seq[seq::kMemoryMode] & ~seq::kChain4);
  write_indexed(port::kSeqIndex, seq::kMapMask, 0x0F);
  std::uint16_t offset = 0;
  do pokeb(0xA000, offset, 0);
  while (++offset != 0);
  write_indexed(port::kSeqIndex, seq::kMapMask, t.seq[seq::kMapMask]);
  write_indexed(port::kSeqIndex, seq::kMemoryMode, t.seq[seq::kMemoryMode]);
}

void load_palette(const std::array<std::uint8_t, 768>& palette) {
  outportb(port::kPelMask, 0xFF);
  outportb(port::kDacWriteIndex, 0);
  for (std::uint8_t v : palette) outportb(port::kDacData, v);
}

// The picture on again, the flip-flop left at "index".
void screen_on() {
  attr_flipflop_to_index();
  outportb(port::kAttrIndexData, attr::kPaletteAddressSource);
  attr_flipflop_to_index();
}

void set_mode_13h() {
  video_data() = {0x13, 8};
  program(kMode13h);
  clear_memory(kMode13h);
  static const std::array<std::uint8_t, 768> palette = default_palette();
  load_palette(palette);
  screen_on();
}

// The model shows no text, so a text mode set programs what tells scan-out that the adapter
// is in text: the attribute mode control. Memory and the other registers stay as they are.
// Every VGA text mode uses the 8 x 16 font on its 400 lines.
void set_text_mode(std::uint8_t mode) {
  video_data() = {mode, 16};
  attr_flipflop_to_index();
  outportb(port::kAttrIndexData, attr::kModeControl);
  outportb(port::kAttrIndexData, kTextAttrMode);
  screen_on();
}

}  // namespace

const std::array<std::uint8_t, 65536>& rom_image() {
  static const std::array<std::uint8_t, 65536> image = [] {
    std::array<std::uint8_t, 65536> rom{};
    rom[0] = 0x55;  // option ROM signature
    rom[1] = 0xAA;
    for (std::size_t i = 0; i < kRomFont8x16.size(); ++i) rom[kFont8x16Offset + i] = kRomFont8x16[i];
    return rom;
  }();
  return image;
}

}  // namespace bios

const std::uint8_t* rom_segment(std::uint16_t segment) {
  // No other segment holds a table: a pointer into one reads zeros (an empty glyph set)
  // rather than host memory.
  static const std::array<std::uint8_t, 65536> nothing{};
  return segment == bios::kRomSegment ? bios::rom_image().data() : nothing.data();
}

void int10h(Regs& r) {
  safe_point();
  if (r.ax == 0x0013) {
    bios::set_mode_13h();
  } else if (r.ax == 0x1130) {
    // Font information. CX and DL describe the current screen font, whichever set is asked
    // for; ES:BP points to the set. Selector 6 is the 8 x 16 set; the others are not in this
    // ROM and leave ES:BP as they are.
    r.cx = bios::video_data().char_height;
    r.dx = std::uint16_t((r.dx & 0xFF00) | 24);  // rows on the screen, less one
    if ((r.bx >> 8) == 0x06) {
      r.es = bios::kRomSegment;
      r.bp = bios::kFont8x16Offset;
    }
  } else if ((r.ax & 0xFF00) == 0x0000 && (r.ax & 0xFF) <= 3) {
    bios::set_text_mode(std::uint8_t(r.ax));
    detail::text_mode_set();
  }
}

}  // namespace pc
