// The planar VGA layer of the drawing library: mode set-up, one helper per register or field,
// pixels, fills and latch copies, and palette transfer. Everything reaches the adapter through
// the port bus and the A000h window, as on the PC.
#pragma once

#include <cstdint>

#include "../pc/bus.h"

// Drawing offset: Point adds it to x (in pixels); other routines use it as they document.
extern std::uint16_t SOFF;

// Mode set-up and register helpers (VGAMAX_A: 16-bit words).
void VGAMax();
void Line240();
void Line480();
// One 16-bit write: index 02h in the low byte, the mask in the high byte.
inline void MapMask(std::uint16_t MMASK) { pc::outport(0x3C4, std::uint16_t(0x02 | (std::uint8_t(MMASK) << 8))); }
void ReadMask(std::uint16_t RMASK);
void StartOff(std::uint16_t START);

// Register helpers (VGAMAX: int arguments).
void LineCompare(std::int16_t lc);
void WriteMode(std::int16_t wm);
void ReadMode(std::int16_t rm);
void BitMask(std::int16_t bm);
void SetReset(std::int16_t sr);
void ESetReset(std::int16_t esr);
void Function(std::int16_t f);
void DataRotate(std::int16_t dr);
void PlaneEnable(std::int16_t p);

// Pixels, fills and copies.
// Map-mask bit of pixel column x in the unchained planes: the plane is x mod 4 as a signed
// remainder, and a negative one selects no plane at all (a shift by it leaves nothing).
inline std::uint16_t PlaneBit(std::int16_t x) {
  const unsigned plane = unsigned(x) & 3;  // x mod 4 where that is not negative
  if (x < 0 && plane != 0) [[unlikely]]
    return 0;
  return std::uint16_t(1u << plane);
}
// Inline, so that the port decode of its map-mask write folds away at each call.
inline void Point(std::int16_t cx, std::int16_t cy, std::int16_t c) {
  MapMask(PlaneBit(cx));
  const std::uint16_t segment = std::uint16_t(0xA000 + 5 * cy);  // 5 paragraphs: one 80-byte row
  const std::uint16_t offset = std::uint16_t(std::uint16_t(SOFF + cx) >> 2);
  pc::pokeb(segment, offset, std::uint8_t(c));
}
void XPoint(std::uint16_t X, std::uint16_t Y, std::uint8_t C);
void ClearMem(std::int16_t c, std::int16_t m);
void ClearMem2(std::int16_t c, std::int16_t m1, std::int16_t m2);
void ScrollUp(std::uint16_t SRC, std::uint16_t DEST, std::uint16_t DIST);
void ScrollDown(std::uint16_t RSRC, std::uint16_t RDEST, std::uint16_t RDIST);
void PutObject(std::uint16_t SRC, std::uint16_t DEST, std::uint16_t XSIZE, std::uint16_t YSIZE);
void GetObject(std::uint16_t SRC, std::uint16_t DEST, std::uint16_t XSIZE, std::uint16_t YSIZE);
void CopyMem(std::uint16_t SRC, std::uint16_t DEST, std::uint16_t XSIZE, std::uint16_t YSIZE);

// Palette: 768 bytes, red, green, blue per DAC entry.
void SetPal(const std::uint8_t* p);
void GetColor(std::uint8_t* p);
void SetColor(std::uint16_t C, std::uint16_t R, std::uint16_t G, std::uint16_t B);
// Reads the first 768 bytes of a palette file into p (-1 for each byte past its end).
// Returns 0, or -1 when the file cannot be opened (p is then untouched).
std::int16_t LoadPal(const char* fname, std::int16_t* p);
