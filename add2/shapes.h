// Shapes of the drawing library: lines, rectangle outlines, bars and colour ramps, solid and
// patterned polygon fills, and the ball dissolves. Coordinates and colours are 16-bit ints;
// only a colour's low byte is written. Nothing is clipped unless a routine says so.
#pragma once

#include <cstdint>

// Lines and boxes on the unchained planes (80 bytes a row, plane x mod 4). Each routine uses
// SOFF in its own way: Box256 through Point (pixels); SBox256, Box3D256, Box3D480 and Bar256 add
// it to the byte offset; Line256 adds SOFF / 80 rows; HLine and VLine ignore it.
void HLine(std::int16_t y1, std::int16_t x1, std::int16_t x2, std::int16_t cl);
void VLine(std::int16_t x1, std::int16_t y1, std::int16_t y2, std::int16_t cl);
void Line256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c);
void Box256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c);
void SBox256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1,
             std::int16_t c2);
void Box3D256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1,
              std::int16_t c2);
void Box3D480(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1,
              std::int16_t c2);
void Bar256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c);

// Linear layout, one byte a pixel, 320 a row (mode 13h before VGAMax unchains it): pixel (x, y)
// is A000h + 20 * y : x. Under the unchained mode the same CPU offsets land in the planes the
// map mask enables. SOFF is not used.
void NBox256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1,
             std::int16_t c2);
void MBox(std::int16_t x1, std::int16_t y1, std::int16_t dd, std::int16_t sc);
void LBox(std::int16_t x1, std::int16_t y1, std::int16_t dd, std::int16_t sc);

// Polygon fills. p holds NP + 1 points (x, y), the last a copy of the first; the fills widen
// vertical edges in the caller's array. SPoly256 clips to 320 x 240, adds SOFF to the byte
// offset and counts the positions it covers in AreaPoly; PPoly256 fills with the pattern pat
// (width, height as signed bytes, then the cells row by row), unclipped, without SOFF.
extern std::int32_t AreaPoly;
void SPoly256(std::int16_t* p, std::int16_t NP, std::int16_t cl);
void PPoly256(std::int16_t* p, std::int16_t NP, const std::uint8_t* pat);
void TransPoly(std::int16_t* p, std::int16_t NP, std::int16_t xoff, std::int16_t yoff);

// Ball dissolves in a block of 64 x 128 pixels at (x1, y1), visited in a random order of 256
// interleaved cells with a 1 ms pause after every 8 pixels.
std::int16_t pts(std::int16_t a, std::int16_t b);
void APoint(std::int16_t cx, std::int16_t cy, std::int16_t c);
void BallIn(std::int16_t x1, std::int16_t y1, std::int16_t sc);
void BallOut(std::int16_t x1, std::int16_t y1, std::int16_t r);
