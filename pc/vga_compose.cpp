// Scan-out: how the CRTC turns video memory into the 480 scan lines of a frame.
//
// The row counter runs over physical scan lines 0 to the vertical display end. A memory row
// lasts (maximum scan line + 1) scan lines, twice that with scan doubling (CRTC 09h bit 7).
// Each row starts at the display start plus offset * 2 address units per row before it; in
// byte mode (CRTC 17h bit 6) one unit is one byte, in word mode two, and in doubleword mode
// (CRTC 14h bit 6, as after mode 13h) four. After the scan line equal to the 10-bit line
// compare the address and the row's scan counter restart at 0: the split screen. In 256-colour
// mode every address unit shows four pixels, one from each plane, plane 0 leftmost.
//
// The scan lines of one row are the same picture, so a line whose row address equals the line
// above it is a copy of it; that halves the work under scan doubling.
#include <cstdint>
#include <cstring>

#include "pc/vga.h"

namespace pc::vga {

namespace {

std::uint32_t to_rgb(const std::uint8_t* dac) {
  auto widen = [](std::uint8_t v) { return std::uint32_t((v << 2) | (v >> 4)); };
  return widen(dac[0]) << 16 | widen(dac[1]) << 8 | widen(dac[2]);
}

// One row of 80 address units from memory address counter `ma`. In word mode the counter's
// bit 13 or 15 wraps into address bit 0.
void draw_row(const Snapshot& s, const std::uint32_t (&rgb)[256], std::uint32_t ma, AddressSize size,
              int wrap_bit, std::uint32_t* dst) {
  constexpr int kUnits = kWidth / 4;
  auto emit = [&](int unit, std::uint32_t cell) {
    std::uint32_t* d = dst + unit * 4;
    d[0] = rgb[cell & 0xFF];
    d[1] = rgb[(cell >> 8) & 0xFF];
    d[2] = rgb[(cell >> 16) & 0xFF];
    d[3] = rgb[cell >> 24];
  };
  const std::uint32_t* memory = s.memory.data();
  switch (size) {
    case AddressSize::byte:
      for (int unit = 0; unit < kUnits; ++unit) emit(unit, memory[(ma + unit) & 0xFFFF]);
      break;
    case AddressSize::word:
      for (int unit = 0; unit < kUnits; ++unit) {
        const std::uint32_t m = ma + unit;
        emit(unit, memory[((m << 1) | ((m >> wrap_bit) & 1)) & 0xFFFF]);
      }
      break;
    default:
      for (int unit = 0; unit < kUnits; ++unit) emit(unit, memory[((ma + unit) << 2) & 0xFFFF]);
      break;
  }
}

}  // namespace

void compose(const Snapshot& s, std::uint32_t* out) {
  constexpr std::size_t kLineBytes = kWidth * sizeof(std::uint32_t);
  const Registers& r = s.regs;
  if (!r.graphics() || !r.picture_on()) {
    std::memset(out, 0, kLineBytes * kHeight);
    return;
  }

  // Colour plane enable and the PEL mask act on the pixel value alone, so they are folded
  // into the colour table.
  const std::uint8_t pixel_mask = r.pixel_mask();
  std::uint32_t rgb[256];
  for (int i = 0; i < 256; ++i) rgb[i] = to_rgb(&r.dac[(i & pixel_mask) * 3]);

  const int display_end = r.vertical_display_end();
  const int line_compare = r.line_compare();
  const int lines_per_row = r.lines_per_row();
  const AddressSize size = r.address_size();
  const int wrap_bit = r.word_wrap_bit();
  const std::uint32_t pitch = r.row_pitch();

  std::uint32_t row_start = r.display_start();
  int scan_in_row = 0;
  bool above_is_row = false;  // the line above shows the row that this line shows
  for (int line = 0; line < kHeight; ++line) {
    std::uint32_t* dst = out + line * kWidth;
    if (line > display_end) {
      std::memset(dst, 0, kLineBytes);
    } else if (above_is_row) {
      std::memcpy(dst, dst - kWidth, kLineBytes);
    } else {
      draw_row(s, rgb, row_start, size, wrap_bit, dst);
    }
    above_is_row = line <= display_end;
    if (line == line_compare) {
      row_start = 0;
      scan_in_row = 0;
      above_is_row = false;
    } else if (++scan_in_row == lines_per_row) {
      row_start = (row_start + pitch) & 0xFFFF;
      scan_in_row = 0;
      above_is_row = false;
    }
  }
}

}  // namespace pc::vga
