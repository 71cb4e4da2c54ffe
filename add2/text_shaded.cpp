// Shaded text: every lit glyph pixel a 2 x 2 block, a one-pixel edge around the glyph, and the
// inner corners between diagonal neighbours filled so that slanted strokes come out smooth.
#include <cstring>

#include "add2/text.h"
#include "add2/text_cell.h"
#include "add2/vgamax.h"

// Cells row by row from the ring row above the glyph to the one below it, each row from the
// ring column right of bit 0 to the one left of bit 7.
void SChar256(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol) {
  std::uint8_t wc[16];
  GlyphCopy(wc, 16, c);
  const std::int16_t last = YFont > 16 ? 16 : YFont;  // a taller glyph: its first 16 rows
  for (std::int16_t cy = -1; cy <= last; ++cy) {
    for (std::int16_t cx = -1; cx <= 8; ++cx) {
      const std::int16_t X = std::int16_t(x1 + 2 * (8 - cx)), Y = std::int16_t(y1 + 2 * cy);
      for (std::int16_t wo = 0; wo < 4; ++wo) {
        const ShadedPixel p = ShadedCellPixel(wc, cx, cy, wo);
        if (p.o < 0) continue;
        const std::int16_t g = gcol(p.o, cx, cy);
        Point(std::int16_t(X + p.dx), std::int16_t(Y + p.dy), g);
      }
    }
  }
}

void SPrint256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol) {
  for (std::size_t a = 0; a < std::strlen(str); ++a)
    SChar256(std::int16_t(x1 + 16 * a), y1, std::uint8_t(str[a]), gcol);
}
