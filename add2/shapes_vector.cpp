// Vector objects: records of solid polygons and lines on the runtime's heap, kept in the
// order added and drawn with the fill and line routines.
#include <algorithm>
#include <cstdint>

#include "add2/shapes.h"
#include "add2/vector.h"
#include "pc/dos.h"

namespace {

// A slot array for n pointers; its room is 0 when n is not positive or the heap says no.
std::int16_t** slots(std::int16_t n, std::int16_t& room) {
  room = 0;
  if (n <= 0) return nullptr;
  auto** s = static_cast<std::int16_t**>(pc::malloc(std::size_t(n) * sizeof(std::int16_t*)));
  if (s) room = n;
  return s;
}

void release(std::int16_t**& s, std::int16_t& count, std::int16_t& room) {
  for (int i = 0; i < count; ++i) pc::free(s[i]);
  pc::free(s);
  s = nullptr;
  count = 0;
  room = 0;
}

// There is room for one more object of a kind: a slot, and a kind byte in the caller's array.
bool take_place(Vector* V, std::int16_t count, std::int16_t room) {
  return count < room && V->order != nullptr && V->NumObjects < V->roomorder;
}

}  // namespace

void InitVector(Vector* V, std::int16_t nsp, std::int16_t npp, std::int16_t nnp, std::int16_t pat,
                std::int16_t ln, std::int16_t npt) {
  V->NumObjects = 0;
  V->SPoly = slots(nsp, V->roomsp);
  V->nsp = 0;
  V->PPoly = slots(npp, V->roompp);
  V->npp = 0;
  V->NPoly = slots(nnp, V->roomnp);
  V->nnp = 0;
  V->Pat = slots(pat, V->roompat);
  V->npat = 0;
  V->Lines = slots(ln, V->rooml);
  V->nl = 0;
  V->Points = slots(npt, V->roompt);
  V->npt = 0;
  // Every object is a polygon or a line, so the slots never take more objects than this.
  V->roomorder = std::int16_t(std::min(V->roomsp + V->rooml, 32767));
}

void AddSPoly(Vector* V, const std::int16_t* p, std::int16_t NP, std::int16_t col) {
  if (NP < 0 || !take_place(V, V->nsp, V->roomsp)) return;
  const int size = 2 * NP + 4;
  auto* r = static_cast<std::int16_t*>(pc::malloc(std::size_t(size) * sizeof(std::int16_t)));
  if (!r) return;
  V->order[V->NumObjects++] = 0;
  V->SPoly[V->nsp++] = r;
  r[0] = NP;
  r[1] = col;
  for (int i = 0; i < 2 * NP + 2; ++i) r[2 + i] = p[i];
}

void AddLine(Vector* V, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
             std::int16_t col) {
  if (!take_place(V, V->nl, V->rooml)) return;
  auto* r = static_cast<std::int16_t*>(pc::malloc(5 * sizeof(std::int16_t)));
  if (!r) return;
  V->order[V->NumObjects++] = 1;
  V->Lines[V->nl++] = r;
  r[0] = col;
  r[1] = x1;
  r[2] = y1;
  r[3] = x2;
  r[4] = y2;
}

void PutVector(Vector* V) {
  int s = 0, l = 0;
  for (int a = 0; a < V->NumObjects; ++a) {
    // A kind byte changed by the caller can ask for more records of a kind than were added;
    // those objects are passed over like unknown kinds.
    switch (std::int8_t(V->order[a])) {
      case 0:
        if (s < V->nsp) {
          std::int16_t* r = V->SPoly[s++];
          SPoly256(r + 2, r[0], r[1]);
        }
        break;
      case 1:
        if (l < V->nl) {
          const std::int16_t* r = V->Lines[l++];
          Line256(r[1], r[2], r[3], r[4], r[0]);
        }
        break;
      default:
        break;
    }
  }
}

void FreeVector(Vector* V) {
  release(V->SPoly, V->nsp, V->roomsp);
  release(V->PPoly, V->npp, V->roompp);
  release(V->NPoly, V->nnp, V->roomnp);
  release(V->Pat, V->npat, V->roompat);
  release(V->Lines, V->nl, V->rooml);
  release(V->Points, V->npt, V->roompt);
  V->roomorder = 0;
  V->NumObjects = 0;
}
