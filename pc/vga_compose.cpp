// Scan-out: how the CRTC turns video memory into the 480 scan lines of a frame.
//
// The row counter runs over physical scan lines 0 to the vertical display end. A memory row
// lasts (maximum scan line + 1) scan lines, twice that with scan doubling (CRTC 09h bit 7).
// Each row starts at the display start plus offset * 2 address units per row before it; in
// byte mode (CRTC 17h bit 6) one unit is one byte, in doubleword mode (CRTC 14h bit 6, as after
// mode 13h) one unit is four bytes. After the scan line equal to the 10-bit line compare the
// address and the row's scan counter restart at 0: the split screen. In 256-colour mode every
// address unit shows four pixels, one from each plane, plane 0 leftmost.
#include <algorithm>
#include <cstdint>

#include "pc/vga.h"

namespace pc::vga {

namespace {

std::uint32_t to_rgb(const std::uint8_t* dac) {
  auto widen = [](std::uint8_t v) { return std::uint32_t((v << 2) | (v >> 4)); };
  return widen(dac[0]) << 16 | widen(dac[1]) << 8 | widen(dac[2]);
}

}  // namespace

void compose(const Snapshot& s, std::uint32_t* out) {
  constexpr int kPixels = kWidth * kHeight;
  if (!s.graphics || !s.attr_palette_enabled) {
    for (int i = 0; i < kPixels; ++i) out[i] = 0;
    return;
  }

  std::uint32_t rgb[256];
  for (int i = 0; i < 256; ++i) rgb[i] = to_rgb(&s.dac[(i & s.pel_mask) * 3]);

  const int display_end = s.crtc[0x12] | ((s.crtc[0x07] & 0x02) << 7) | ((s.crtc[0x07] & 0x40) << 3);
  const int line_compare = s.crtc[0x18] | ((s.crtc[0x07] & 0x10) << 4) | ((s.crtc[0x09] & 0x40) << 3);
  const int lines_per_row = ((s.crtc[0x09] & 0x1F) + 1) * ((s.crtc[0x09] & 0x80) ? 2 : 1);
  const int shift = (s.crtc[0x14] & 0x40) ? 2 : ((s.crtc[0x17] & 0x40) ? 0 : 1);
  const std::uint32_t pitch = std::uint32_t(s.crtc[0x13]) * 2;
  // Colour plane enable masks the bits that each plane feeds the attribute controller.
  const std::uint8_t plane_mask = std::uint8_t((s.attr[0x12] & 0x0F) * 0x11);
  const std::uint8_t plane_on[4] = {std::uint8_t((s.attr[0x12] & 1) ? plane_mask : 0),
                                    std::uint8_t((s.attr[0x12] & 2) ? plane_mask : 0),
                                    std::uint8_t((s.attr[0x12] & 4) ? plane_mask : 0),
                                    std::uint8_t((s.attr[0x12] & 8) ? plane_mask : 0)};

  const std::uint8_t *p0 = s.planes[0].data(), *p1 = s.planes[1].data(), *p2 = s.planes[2].data(),
                     *p3 = s.planes[3].data();

  std::uint32_t row_start = std::uint32_t(s.crtc[0x0C] << 8 | s.crtc[0x0D]);
  int scan_in_row = 0;
  // In 256-colour modes a scan line depends on its row's start address alone, so the further
  // scan lines of a row (scan doubling) repeat the first.
  std::int64_t previous_start = -1;
  for (int line = 0; line < kHeight; ++line) {
    std::uint32_t* dst = out + line * kWidth;
    if (line > display_end) {
      for (int x = 0; x < kWidth; ++x) dst[x] = 0;
      previous_start = -1;
    } else if (std::int64_t(row_start) == previous_start) {
      std::copy(dst - kWidth, dst, dst);
    } else {
      previous_start = row_start;
      auto four = [&](int unit, std::uint32_t address) {
        std::uint32_t* px = dst + unit * 4;
        px[0] = rgb[p0[address] & plane_on[0]];
        px[1] = rgb[p1[address] & plane_on[1]];
        px[2] = rgb[p2[address] & plane_on[2]];
        px[3] = rgb[p3[address] & plane_on[3]];
      };
      if (shift == 0) {
        for (int unit = 0; unit < kWidth / 4; ++unit) four(unit, (row_start + unit) & 0xFFFF);
      } else {
        for (int unit = 0; unit < kWidth / 4; ++unit) {
          std::uint32_t address = ((row_start + unit) << shift) & 0xFFFF;
          if (shift == 1) address |= ((row_start + unit) >> 15) & 1;  // word mode wraps bit 15 into bit 0
          four(unit, address);
        }
      }
    }
    if (line == line_compare) {
      row_start = 0;
      scan_in_row = 0;
    } else if (++scan_in_row == lines_per_row) {
      row_start += pitch;
      scan_in_row = 0;
    }
  }
}

}  // namespace pc::vga
