// The shuffled visiting order that scatter text and the ball dissolves share: entry [a][b] of
// the table names cell (A[a][b], B[a][b]). The tables are larger than the part that is set up
// and shuffled.
#pragma once

#include <cstdint>
#include <utility>

#include "pc/dos.h"

struct CellOrder {
  std::int16_t A[20][20];
  std::int16_t B[20][20];
};

// Entries [a][b] for a, b below 18 start as cell (a + first, b + first); then 400 swaps of two
// entries [t1][t2] and [d1][d2], drawn in that order as rows * rand() / 32768 for t1 and d1 and
// cols * rand() / 32768 for t2 and d2: 1,600 values of the runtime's generator.
inline void ShuffleCells(CellOrder& o, int rows, int cols, int first) {
  for (int a = 0; a < 18; ++a)
    for (int b = 0; b < 18; ++b) {
      o.A[a][b] = std::int16_t(a + first);
      o.B[a][b] = std::int16_t(b + first);
    }
  auto draw = [](int n) { return int(std::int32_t(pc::rand()) * n / 32768); };
  for (int k = 0; k < 400; ++k) {
    const int t1 = draw(rows), t2 = draw(cols), d1 = draw(rows), d2 = draw(cols);
    std::swap(o.A[t1][t2], o.A[d1][d2]);
    std::swap(o.B[t1][t2], o.B[d1][d2]);
  }
}
