// Ball text: one shaded ball for every lit glyph pixel, each in its own 8 x 8 cell. The balls
// are written straight into the window, planar, without the drawing offset.
#include <cstring>

#include "add2/text.h"
#include "add2/text_cell.h"
#include "add2/vgamax.h"
#include "pc/dos.h"

// Shade 15 - n for n = (4 - i)^2 + (4 - j)^2 < 15: a 45-pixel disc around cell pixel (4, 4),
// coloured 16 d + shade. Column 0 and row 0 of the cell stay empty.
void PutBall(std::int16_t dx, std::int16_t dy, std::int16_t d) {
  WriteMode(0);
  for (std::int16_t i = 0; i < 8; ++i) {
    for (std::int16_t j = 0; j < 8; ++j) {
      const std::int16_t x = std::int16_t(dx + i), y = std::int16_t(dy + j);
      MapMask(PlaneBit(x));  // also where the cell gets no pixel
      const std::int16_t n = std::int16_t((4 - i) * (4 - i) + (4 - j) * (4 - j));
      if (n < 15) pc::pokeb(0xA000, std::uint16_t(x / 4 + 80 * y), std::uint8_t(16 * d + 15 - n));
    }
  }
}

// One gcol call per ball, row by row from the top, each row from bit 0 (the rightmost ball).
void BChar256(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol) {
  std::uint8_t wc[16];
  const std::int16_t rows = GlyphCopy(wc, 16, c);
  for (std::int16_t cy = 0; cy < rows; ++cy) {
    for (std::int16_t cx = 0; cx < 8; ++cx) {
      if (!((wc[cy] >> cx) & 1)) continue;
      const std::int16_t g = gcol(1, cx, cy);
      PutBall(std::int16_t(x1 + 8 * (7 - cx)), std::int16_t(y1 + 8 * cy), g);
    }
  }
}

void BPrint256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol) {
  for (std::size_t a = 0; a < std::strlen(str); ++a)
    BChar256(std::int16_t(x1 + 64 * a), y1, std::uint8_t(str[a]), gcol);
}
