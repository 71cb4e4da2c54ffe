// Scan-line text: one glyph row of each character on one pixel row, so a caller can lay out a
// line of text row by row. Through Point, as upright text.
#include <cstring>

#include "add2/text.h"
#include "add2/text_cell.h"
#include "add2/vgamax.h"

// A row outside the 16 of the working copy is empty, as the rows past YFont are.
void ScChar256(std::int16_t x1, std::int16_t y1, std::int16_t c, std::int16_t ln, ColorFunc gcol) {
  std::uint8_t wc[16];
  GlyphCopy(wc, 16, c);
  if (ln < 0 || ln > 15) return;
  for (std::int16_t cx = 0; cx < 8; ++cx) {
    if (!((wc[ln] >> cx) & 1)) continue;
    const std::int16_t g = gcol(1, cx, ln);
    Point(std::int16_t(x1 + 8 - cx), y1, g);
  }
}

void ScPrint256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol, std::int16_t ln) {
  for (std::size_t a = 0; a < std::strlen(str); ++a)
    ScChar256(std::int16_t(x1 + 8 * a), y1, std::uint8_t(str[a]), ln, gcol);
}
