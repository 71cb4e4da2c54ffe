// Polygon fills, column by column: per pixel column the crossings of the outline are found from
// each edge's slope and intercept, sorted, and the runs between pairs of them filled.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "add2/shapes.h"
#include "add2/vgamax.h"
#include "pc/dos.h"
#include "pc/program.h"

std::int32_t AreaPoly = 0;

namespace {

const pc::ResetAtLoad kReset{[] { AreaPoly = 0; }};

constexpr std::uint16_t kVideo = 0xA000;

// Slopes, intercepts and one column's crossings, from the runtime's heap for the length of
// one fill. A column has at most NP crossings.
struct Work {
  double* m = nullptr;
  double* b = nullptr;
  std::int16_t* cross = nullptr;

  explicit Work(std::int16_t np) {
    const std::size_t n = std::size_t(np) + 1;
    m = static_cast<double*>(pc::malloc(n * sizeof(double)));
    b = static_cast<double*>(pc::malloc(n * sizeof(double)));
    cross = static_cast<std::int16_t*>(pc::malloc(n * sizeof(std::int16_t)));
  }
  ~Work() {
    pc::free(cross);
    pc::free(b);
    pc::free(m);
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
  bool ok() const { return m && b && cross; }
};

enum class Fill { solid, pattern };

std::int16_t& X(std::int16_t* p, int k) { return p[2 * k]; }
std::int16_t Y(const std::int16_t* p, int k) { return p[2 * k + 1]; }

// A crossing at a vertex already met in this column counts again only at a turning point:
// both neighbours on the same side of the column.
bool turning(const std::int16_t* p, int before, int after, int u) {
  const int a = p[2 * before], c = p[2 * after];
  return (a < u && c < u) || (a > u && c > u);
}

// Steps 1 to 3 of both fills. `run(u, y0, y1)` receives each vertical run of column u after the
// column's plane has been selected.
template <typename Run>
void fill(std::int16_t* p, std::int16_t NP, const Work& w, Fill kind, Run run) {
  // No edge may be vertical: widen it by moving its end point one column right. That point
  // also starts the next edge, so a chain of vertical edges shifts by one more each step.
  for (int k = 0; k < NP; ++k) {
    if (X(p, k) == X(p, k + 1)) {
      ++X(p, k + 1);
      if (kind == Fill::solid) --AreaPoly;
    }
    w.m[k] = double(std::int16_t(Y(p, k) - Y(p, k + 1))) / double(std::int16_t(X(p, k) - X(p, k + 1)));
    w.b[k] = Y(p, k) - w.m[k] * X(p, k);
  }
  std::int16_t xmin = X(p, 0), xmax = X(p, 0);
  for (int k = 1; k < NP; ++k) {
    xmin = std::min(xmin, X(p, k));
    xmax = std::max(xmax, X(p, k));
  }

  const int last = NP - 1;
  for (int u = xmin; u <= xmax; ++u) {
    int n = 0;
    bool first_edge_spans = false;
    for (int k = 0; k < NP; ++k) {
      const int xa = X(p, k), xb = X(p, k + 1);
      if (!((xa >= u && u >= xb) || (xa <= u && u <= xb))) continue;
      // Start points marked x = -1 give no crossing in the pattern fill.
      if (kind == Fill::pattern && xa == -1) continue;
      if (k == 0) first_edge_spans = true;
      const std::int16_t y =
          std::int16_t(std::uint16_t(std::int64_t(w.m[k] * u + w.b[k] + 0.5)));
      w.cross[n] = y;
      if (std::find(w.cross, w.cross + n, y) == w.cross + n) {
        ++n;
        continue;
      }
      // The second meeting of a vertex: which vertex it is.
      bool counts;
      if (k < last) {
        counts = turning(p, k - 1, k + 1, u);
      } else {
        bool at_last_point;
        if (kind == Fill::solid)
          at_last_point = std::abs(std::int16_t(u - X(p, 0))) > std::abs(std::int16_t(u - X(p, last)));
        else
          at_last_point = !first_edge_spans;
        counts = at_last_point ? turning(p, 0, last - 1, u) : turning(p, last, 1, u);
      }
      if (counts) ++n;
    }
    std::sort(w.cross, w.cross + n);

    pc::outportb(0x3C4, 0x02);
    pc::outportb(0x3C5, std::uint8_t(PlaneBit(std::int16_t(u))));
    // An odd last crossing has no partner and is ignored.
    for (int j = 0; j + 1 < n; j += 2) run(std::int16_t(u), w.cross[j], w.cross[j + 1]);
  }
}

// Remainder that stays inside the pattern for negative coordinates too.
int wrap(int v, int size) {
  const int r = v % size;
  return r < 0 ? r + size : r;
}

}  // namespace

void SPoly256(std::int16_t* p, std::int16_t NP, std::int16_t cl) {
  AreaPoly = 0;
  if (NP <= 0) return;
  const Work w(NP);
  if (!w.ok()) return;  // no memory for the working storage: nothing is filled
  fill(p, NP, w, Fill::solid, [cl](std::int16_t u, std::int16_t y0, std::int16_t y1) {
    // Clipped positions count as well.
    AreaPoly += y1 - y0 + 1;
    if (u < 0 || u > 319) return;
    const int top = std::max<int>(y0, 0), bottom = std::min<int>(y1, 239);
    for (int y = top; y <= bottom; ++y)
      pc::pokeb(kVideo, std::uint16_t(SOFF + (u >> 2) + 80 * y), std::uint8_t(cl));
  });
}

void PPoly256(std::int16_t* p, std::int16_t NP, const std::uint8_t* pat) {
  const int w = std::int8_t(pat[0]), h = std::int8_t(pat[1]);
  // A pattern without cells has nothing to fill with.
  if (NP <= 0 || w < 1 || h < 1) return;
  const Work work(NP);
  if (!work.ok()) return;
  fill(p, NP, work, Fill::pattern, [pat, w, h](std::int16_t u, std::int16_t y0, std::int16_t y1) {
    for (int y = y0; y <= y1; ++y)
      pc::pokeb(kVideo, std::uint16_t((u >> 2) + 80 * y), pat[2 + wrap(u, w) + wrap(y, h) * w]);
  });
}

void TransPoly(std::int16_t* p, std::int16_t NP, std::int16_t xoff, std::int16_t yoff) {
  for (int k = 0; k <= NP; ++k) {
    p[2 * k] = std::int16_t(p[2 * k] + xoff);
    p[2 * k + 1] = std::int16_t(p[2 * k + 1] + yoff);
  }
}
