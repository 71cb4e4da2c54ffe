// Raised text: the glyph, and one pixel up and to the left of each lit pixel an edge in the
// colour gcol gives for o = 0. Written straight into the window; SOFF counts bytes here.
#include <cstring>

#include "add2/text.h"
#include "add2/text_cell.h"
#include "add2/vgamax.h"
#include "pc/dos.h"

namespace {

void RaisedPixel(std::int16_t x, std::int16_t y, std::int16_t o, std::int16_t cx, std::int16_t cy, ColorFunc gcol) {
  MapMask(PlaneBit(x));
  const std::int16_t g = gcol(o, cx, cy);
  pc::pokeb(0xA000, std::uint16_t(SOFF + 80 * y + x / 4), std::uint8_t(g));
}

}  // namespace

// Rows from the one above the glyph down, each from the bit-0 column leftward to one column
// past bit 7. An edge pixel is only written where the glyph itself is unlit.
void Char3D256(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol) {
  std::uint8_t wc[16];
  const std::int16_t rows = GlyphCopy(wc, 16, c);
  for (std::int16_t cy = -1; cy < rows; ++cy) {
    for (std::int16_t cx = 0; cx <= 8; ++cx) {
      const std::int16_t x = std::int16_t(x1 + 9 - cx), y = std::int16_t(y1 + cy);
      if (cy >= 0 && cx != 8 && ((wc[cy] >> cx) & 1))
        RaisedPixel(x, y, 1, cx, cy, gcol);
      else if (cy < rows - 1 && cx > 0 && ((wc[cy + 1] >> (cx - 1)) & 1))
        RaisedPixel(x, y, 0, cx, cy, gcol);
    }
  }
}

void Print3D256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol) {
  for (std::size_t a = 0; a < std::strlen(str); ++a)
    Char3D256(std::int16_t(x1 + 8 * a), y1, std::uint8_t(str[a]), gcol);
}
