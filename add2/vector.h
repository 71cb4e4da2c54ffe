// Vector objects: a drawing kept as data, a list of solid polygons and lines in the order they
// were added, drawn again on demand. The record owns everything it holds, the kind bytes in
// `order` included; FreeVector gives it all back.
#pragma once

#include <cstdint>

struct Vector {
  std::int16_t NumObjects;  // objects added; index of the next kind byte in `order`
  std::int16_t** SPoly;     // solid polygons: NP, colour, then the NP + 1 points
  std::int16_t nsp;
  std::int16_t** PPoly;     // the next four kinds have slots but no operation uses them
  std::int16_t npp;
  std::int16_t** NPoly;
  std::int16_t nnp;
  std::int16_t** Pat;
  std::int16_t npat;
  std::int16_t** Lines;     // lines: colour, x1, y1, x2, y2
  std::int16_t nl;
  std::int16_t** Points;
  std::int16_t npt;
  std::uint8_t* order;      // kind of each object in the order added: 0 polygon, 1 line

  // Room obtained by InitVector: slots of each array and bytes of `order`. An array the heap
  // could not grant has room 0, so the record takes no object of that kind.
  std::int16_t roomsp, roompp, roomnp, roompat, rooml, roompt, roomorder;
};

// Sets up an empty record with room for the given numbers of slots; `order` gets room for
// nsp + ln objects. A record set up before is released with FreeVector first.
void InitVector(Vector* V, std::int16_t nsp, std::int16_t npp, std::int16_t nnp, std::int16_t pat,
                std::int16_t ln, std::int16_t npt);
// Appends a solid polygon of NP edges (NP + 1 points copied from p) in colour col. Nothing is
// added when the record is full, NP is negative or the heap cannot hold the copy.
void AddSPoly(Vector* V, const std::int16_t* p, std::int16_t NP, std::int16_t col);
// Appends a line; nothing is added when the record is full or the heap is.
void AddLine(Vector* V, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
             std::int16_t col);
// Draws the objects in the order added: polygons with SPoly256, lines with Line256. A kind
// byte other than 0 and 1 is passed over.
void PutVector(Vector* V);
// Releases every record and slot array; the record is left empty and may be set up again.
void FreeVector(Vector* V);
