// Vector objects: a drawing kept as data, a list of solid polygons and lines in the order they
// were added, drawn again on demand. The record owns the slot arrays and the object records it
// obtains, and FreeVector gives them back; the kind bytes in `order` are the caller's array.
//
//   Vector v{};
//   std::uint8_t kinds[3];
//   InitVector(&v, 2, 0, 0, 0, 1, 0);
//   v.order = kinds;  // one byte for every object to be added
//   AddSPoly(&v, points, 4, 9); AddLine(&v, 0, 0, 319, 0, 15); AddSPoly(&v, more, 3, 12);
//   PutVector(&v);
//   FreeVector(&v);
#pragma once

#include <cstdint>

struct Vector {
  std::int16_t NumObjects = 0;     // objects added; index of the next kind byte in `order`
  std::int16_t** SPoly = nullptr;  // solid polygons: NP, colour, then the NP + 1 points
  std::int16_t nsp = 0;
  std::int16_t** PPoly = nullptr;  // the next four kinds have slots but no operation uses them
  std::int16_t npp = 0;
  std::int16_t** NPoly = nullptr;
  std::int16_t nnp = 0;
  std::int16_t** Pat = nullptr;
  std::int16_t npat = 0;
  std::int16_t** Lines = nullptr;  // lines: colour, x1, y1, x2, y2
  std::int16_t nl = 0;
  std::int16_t** Points = nullptr;
  std::int16_t npt = 0;
  std::uint8_t* order = nullptr;   // the caller's: kind of each object in the order added, 0 polygon, 1 line

  // Room obtained by InitVector: slots of each array (0 for an array the heap could not grant,
  // so the record takes no object of that kind). `roomorder` is how many kind bytes the record
  // writes into `order`; InitVector makes it nsp + ln, the most objects the slots can hold, and
  // a caller whose array is shorter sets it lower.
  std::int16_t roomsp = 0, roompp = 0, roomnp = 0, roompat = 0, rooml = 0, roompt = 0, roomorder = 0;
};

// Sets up an empty record with room for the given numbers of slots and leaves `order` alone.
// A record set up before is released with FreeVector first.
void InitVector(Vector* V, std::int16_t nsp, std::int16_t npp, std::int16_t nnp, std::int16_t pat,
                std::int16_t ln, std::int16_t npt);
// Appends a solid polygon of NP edges (NP + 1 points copied from p) in colour col. Nothing is
// added when the record is full, `order` is not set, NP is negative or the heap cannot hold
// the copy.
void AddSPoly(Vector* V, const std::int16_t* p, std::int16_t NP, std::int16_t col);
// Appends a line; nothing is added when the record is full, `order` is not set or the heap
// is full.
void AddLine(Vector* V, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
             std::int16_t col);
// Draws the objects in the order added: polygons with SPoly256, lines with Line256. A kind
// byte other than 0 and 1 is passed over.
void PutVector(Vector* V);
// Releases every record and slot array; the record is left empty and may be set up again.
// `order` stays the caller's, untouched.
void FreeVector(Vector* V);
