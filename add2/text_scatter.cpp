// Scatter text: shaded characters built cell by cell in a shuffled order, so a string
// materialises out of scattered pixels, and the same kind of order to dissolve an area.
#include <cstring>

#include "add2/cell_order.h"
#include "add2/text.h"
#include "add2/text_cell.h"
#include "add2/vgamax.h"
#include "pc/dos.h"

namespace {

// The cells of columns -1 to 8 and rows -1 to 15 of a shaded character, each once, in a
// shuffled order: entries [0-9][0-16] of the table.
void Shuffle(CellOrder& t) { ShuffleCells(t, 10, 17, -1); }

}  // namespace

// Pixel wo of cell (cx, cy) of shaded character c, exactly as SChar256 would write it.
void SpChar(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol, std::int16_t cx, std::int16_t cy,
            std::int16_t wo) {
  std::uint8_t wc[16];
  GlyphCopy(wc, 16, c);
  if (wo < 0 || wo > 3) return;
  const ShadedPixel p = ShadedCellPixel(wc, cx, cy, wo);
  if (p.o < 0) return;
  const std::int16_t g = gcol(p.o, cx, cy);
  Point(std::int16_t(x1 + 2 * (8 - cx) + p.dx), std::int16_t(y1 + 2 * cy + p.dy), g);
}

// Four passes, each giving every cell (of every character at once) its next pixel.
void SpPrint(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol) {
  CellOrder t;
  Shuffle(t);
  for (std::int16_t p = 0; p < 4; ++p)
    for (std::int16_t a = 0; a < 10; ++a)
      for (std::int16_t b = 0; b < 17; ++b)
        for (std::size_t w = 0; w < std::strlen(str); ++w)
          SpChar(std::int16_t(x1 + 16 * w), y1, std::uint8_t(str[w]), gcol, t.A[a][b], t.B[a][b], p);
}

// Pass p fills pixel (p mod 2, p div 2) of every 2 x 2 cell; cell columns run left to right
// here, column -1 at x1 + 16 w - 2.
void SpPrintD(std::int16_t x1, std::int16_t y1, std::int16_t lens, std::int16_t r) {
  CellOrder t;
  Shuffle(t);
  for (std::int16_t p = 0; p < 4; ++p)
    for (std::int16_t a = 0; a < 10; ++a)
      for (std::int16_t b = 0; b < 17; ++b)
        for (std::int16_t w = 0; w < lens; ++w) {
          const std::int16_t x = std::int16_t(x1 + 16 * w + 2 * t.A[a][b] + p % 2);
          const std::int16_t y = std::int16_t(y1 + 2 * t.B[a][b] + p / 2);
          MapMask(PlaneBit(x));
          pc::pokeb(0xA000, std::uint16_t(x / 4 + 80 * y), std::uint8_t(r));
        }
}
