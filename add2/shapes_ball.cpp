// Ball dissolves: a 64 x 128 block visited cell by cell in a shuffled order, 8 pixels between
// 1 ms pauses, so that a shaded ball appears in it or a colour covers it.
#include <cstdint>
#include <cstdlib>

#include "add2/cell_order.h"
#include "add2/shapes.h"
#include "add2/vgamax.h"
#include "pc/dos.h"

namespace {

// Cell by cell, eight positions (one column of the cell's grid) between pauses.
template <typename Visit>
void dissolve(Visit visit) {
  CellOrder o;
  ShuffleCells(o, 16, 16, 0);  // the 256 cells of the block
  for (int s = 0; s < 16; ++s)
    for (int t = 0; t < 16; ++t) {
      const int A = o.A[s][t], B = o.B[s][t];
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 8; ++j) visit(A + 16 * i, B + 16 * j);
        pc::delay(1);
      }
    }
}

}  // namespace

// In 16-bit arithmetic throughout: inside the block nothing overflows, outside it every step
// wraps as the 16-bit machine's would.
std::int16_t pts(std::int16_t a, std::int16_t b) {
  auto w = [](int v) { return std::int16_t(v); };
  const std::int16_t da = w(std::abs(int(w(32 - a)))), db = w(std::abs(int(w(64 - b))));
  const std::int16_t d = w(w(w(da * da) + w(db * db) / 4) / 16);
  return std::int16_t(d >= 64 ? 0 : 63 - d);
}

void APoint(std::int16_t cx, std::int16_t cy, std::int16_t c) {
  // A pixel left of or above the picture would wrap to the far end of the window: drop it.
  if (cx < 0 || cy < 0) return;
  MapMask(PlaneBit(cx));
  pc::pokeb(0xA000, std::uint16_t(cx / 4 + 80 * cy), std::uint8_t(c));
}

void BallIn(std::int16_t x1, std::int16_t y1, std::int16_t sc) {
  dissolve([=](int a, int b) {
    const std::int16_t v = pts(std::int16_t(a), std::int16_t(b));
    if (v != 0) APoint(std::int16_t(x1 + a), std::int16_t(y1 + b), std::int16_t(v + sc));
  });
}

void BallOut(std::int16_t x1, std::int16_t y1, std::int16_t r) {
  dissolve([=](int a, int b) { APoint(std::int16_t(x1 + a), std::int16_t(y1 + b), r); });
}
