// Plain text: upright characters and their upside-down copies for the water reflection.
// A lit glyph pixel is one pixel through Point; unlit pixels keep what was there.
#include <cstring>

#include "add2/text.h"
#include "add2/text_cell.h"
#include "add2/vgamax.h"

namespace {

constexpr std::int16_t kCopy = 32;

// Row cy of the glyph goes to y1 + cy, or upside down to y1 + YFont - cy.
void PlainChar(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol, bool mirrored) {
  std::uint8_t wc[kCopy];
  const std::int16_t rows = GlyphCopy(wc, kCopy, c);
  for (std::int16_t cy = 0; cy < rows; ++cy) {
    const std::int16_t y = std::int16_t(mirrored ? y1 + YFont - cy : y1 + cy);
    for (std::int16_t cx = 0; cx < 8; ++cx) {
      if (!((wc[cy] >> cx) & 1)) continue;
      const std::int16_t g = gcol(1, cx, cy);
      Point(std::int16_t(x1 + 8 - cx), y, g);
    }
  }
}

}  // namespace

void Char256(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol) { PlainChar(x1, y1, c, gcol, false); }

void WChar256(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol) { PlainChar(x1, y1, c, gcol, true); }

void Print256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol) {
  for (std::size_t a = 0; a < std::strlen(str); ++a)
    Char256(std::int16_t(x1 + 8 * a), y1, std::uint8_t(str[a]), gcol);
}

// Positions 4 to 6 only; the position equal to the length is the terminating zero, glyph 0.
void WPrint256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol) {
  for (std::size_t a = 4; a <= 6; ++a)
    if (std::strlen(str) >= a) WChar256(std::int16_t(x1 + 8 * a), y1, std::uint8_t(str[a]), gcol);
}
