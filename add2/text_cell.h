// What the text styles share inside the library: the working copy of a glyph and the shaded
// cell that shaded and scatter text both build.
#pragma once

#include <cstdint>

#include "add2/text.h"

// Fills a working copy of `size` bytes: zeros, then rows 0 to YFont - 1 of glyph c, as many as
// the copy holds. Returns the number of rows copied.
inline std::int16_t GlyphCopy(std::uint8_t* wc, std::int16_t size, std::int16_t c) {
  const std::int16_t rows = YFont < 0 ? 0 : (YFont > size ? size : YFont);
  for (std::int16_t r = 0; r < size; ++r) wc[r] = 0;
  for (std::int16_t r = 0; r < rows; ++r) wc[r] = CharAdd[std::uint16_t(CharOff + c * YFont + r)];
  return rows;
}

// A cell of shaded text: glyph column cx (-1 to 8), row cy (-1 and beyond); lit only inside
// the eight columns and the 16 rows of the copy.
inline bool ShadedLit(const std::uint8_t* wc, std::int16_t cx, std::int16_t cy) {
  return cx >= 0 && cx <= 7 && cy >= 0 && cy <= 15 && ((wc[cy] >> cx) & 1);
}

// Pixel number wo (0-3) of cell (cx, cy), as an offset from the cell's top-left pixel and the
// o it is coloured with; o = -1 when the pixel is not written. A lit cell writes its four
// pixels; an unlit one writes each corner that faces a lit neighbour, with o = 1 when both do.
struct ShadedPixel {
  std::int16_t dx, dy, o;
};
inline ShadedPixel ShadedCellPixel(const std::uint8_t* wc, std::int16_t cx, std::int16_t cy, std::int16_t wo) {
  if (ShadedLit(wc, cx, cy)) return {std::int16_t(wo & 1), std::int16_t(wo >> 1), 1};
  const bool up = ShadedLit(wc, cx, std::int16_t(cy - 1)), down = ShadedLit(wc, cx, std::int16_t(cy + 1));
  const bool left = ShadedLit(wc, std::int16_t(cx + 1), cy), right = ShadedLit(wc, std::int16_t(cx - 1), cy);
  // Corners in order: top right, top left, bottom right, bottom left.
  static constexpr std::int16_t kDx[4] = {1, 0, 1, 0}, kDy[4] = {0, 0, 1, 1};
  const bool vertical = kDy[wo] ? down : up;
  const bool horizontal = kDx[wo] ? right : left;
  const std::int16_t o = std::int16_t(vertical && horizontal ? 1 : (vertical || horizontal ? 0 : -1));
  return {kDx[wo], kDy[wo], o};
}
