// Lines, rectangle outlines, bars and the colour-ramp boxes. Planar routines write bytes into
// the A000h window themselves (write mode 0); the linear ones address a 320-byte-row picture.
#include <cmath>
#include <cstdint>
#include <utility>

#include "add2/shapes.h"
#include "add2/vgamax.h"
#include "pc/dos.h"

namespace {

constexpr std::uint16_t kVideo = 0xA000;

void put_byte(std::uint16_t offset, std::int16_t c) { pc::pokeb(kVideo, offset, std::uint8_t(c)); }

// Byte offset SOFF + x div 4 + 80 y, 16-bit, with x div 4 a signed division.
std::uint16_t box_offset(std::int16_t x, std::int16_t y) {
  return std::uint16_t(SOFF + x / 4 + 80 * y);
}

// One pixel of the linear picture: 20 paragraphs a row, the segment a 16-bit sum.
void linear_put(std::int32_t x, std::int32_t y, std::int32_t c) {
  pc::pokeb(std::uint16_t(kVideo + 20 * y), std::uint16_t(x), std::uint8_t(c));
}

// A double truncated toward zero, low 16 bits kept. The values the line and fill routines form
// stay far inside 64 bits.
std::int16_t trunc16(double v) { return std::int16_t(std::uint16_t(std::int64_t(v))); }

// Line256 plots through XPoint, so a second identical line undoes the first.
void line_point(std::int16_t x, std::int16_t y, std::int16_t c) {
  XPoint(std::uint16_t(x), std::uint16_t(y + SOFF / 80), std::uint8_t(c));
}

}  // namespace

void HLine(std::int16_t y1, std::int16_t x1, std::int16_t x2, std::int16_t cl) {
  MapMask(0x0F);
  std::uint16_t o = std::uint16_t(80 * y1 + (x1 >> 2));
  // Whole bytes only: the byte column holding x2 is left out.
  for (std::int16_t k = std::int16_t(x1 >> 2); k < (x2 >> 2); ++k) put_byte(o++, cl);
}

void VLine(std::int16_t x1, std::int16_t y1, std::int16_t y2, std::int16_t cl) {
  MapMask(PlaneBit(x1));
  std::uint16_t o = std::uint16_t(80 * y1 + (x1 >> 2));
  for (int y = y1; y <= y2; ++y, o = std::uint16_t(o + 80)) put_byte(o, cl);
}

void Line256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c) {
  if (x1 == x2) {
    if (y1 > y2) std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y) line_point(x1, std::int16_t(y), c);
    return;
  }
  // Slope and intercept from the end points as given; the differences are 16-bit.
  const double m = double(std::int16_t(y1 - y2)) / double(std::int16_t(x1 - x2));
  const double b = y1 - x1 * m;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (std::trunc(m) == 0.0) {
    for (int x = x1; x <= x2; ++x) line_point(std::int16_t(x), trunc16(x * m + b), c);
  } else {
    // Steep lines, 45 degrees included, step y so that no row is skipped.
    for (int y = y1; y <= y2; ++y) line_point(trunc16((y - b) / m), std::int16_t(y), c);
  }
}

void Box256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c) {
  for (int x = x1; x <= x2; ++x) {
    Point(std::int16_t(x), y1, c);
    Point(std::int16_t(x), y2, c);
  }
  for (int y = y1; y <= y2; ++y) {
    Point(x1, std::int16_t(y), c);
    Point(x2, std::int16_t(y), c);
  }
}

void SBox256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1,
             std::int16_t c2) {
  for (int x = x1; x <= x2; ++x) {
    MapMask(PlaneBit(std::int16_t(x)));
    put_byte(box_offset(std::int16_t(x), y1), c1);
    put_byte(box_offset(std::int16_t(x), y2), c2);
  }
  // The sides go last, so the top-right corner ends in c2 and the bottom-left in c1.
  for (int y = y1; y <= y2; ++y) {
    MapMask(PlaneBit(x1));
    put_byte(box_offset(x1, std::int16_t(y)), c1);
    MapMask(PlaneBit(x2));
    put_byte(box_offset(x2, std::int16_t(y)), c2);
  }
}

void Box3D256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1,
              std::int16_t c2) {
  SBox256(x1, y1, x2, y2, c1, c2);
}

void Box3D480(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1,
              std::int16_t c2) {
  // Every byte takes its edge colour or the next one, from a fresh rand() each.
  auto dither = [](std::int16_t c) { return std::int16_t(c + (2 * std::int32_t(pc::rand())) / 32768); };
  auto at = [](int x, int row) { return std::uint16_t(SOFF + (x >> 2) + 80 * row); };
  for (int x = x1; x <= x2; ++x) {
    MapMask(PlaneBit(std::int16_t(x)));
    put_byte(at(x, y1), dither(c1));
    put_byte(at(x, y2), dither(c2));
    put_byte(at(x, y1 + 1), dither(c1));
    put_byte(at(x, y2 + 1), dither(c2));
  }
  for (int y = y1; y <= y2; y += 2) {
    MapMask(PlaneBit(x1));
    put_byte(at(x1, y), dither(c1));
    MapMask(PlaneBit(x2));
    put_byte(at(x2, y), dither(c2));
    MapMask(PlaneBit(x1));
    put_byte(at(x1, y + 1), dither(c1));
    MapMask(PlaneBit(x2));
    put_byte(at(x2, y + 1), dither(c2));
  }
}

void Bar256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      MapMask(PlaneBit(std::int16_t(x)));
      put_byte(box_offset(std::int16_t(x), std::int16_t(y)), c);
    }
  }
}

void NBox256(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1,
             std::int16_t c2) {
  // Run length of one colour. With c1 = c2 there is no ramp to climb: the run never ends and
  // the whole frame is c1.
  const std::int16_t dc = std::int16_t(c2 - c1);
  const std::uint16_t s =
      dc == 0 ? 0xFFFF : std::uint16_t((std::int16_t(x2 - x1) / dc) / 2);
  std::uint16_t v = std::uint16_t(c1), step = 1, l = 0;
  // The counters are unsigned 16-bit: a start above the end (as unsigned) draws nothing.
  for (std::uint32_t a = std::uint16_t(x1); a <= std::uint16_t(x2); ++a) {
    if (++l > s) {
      l = 0;
      v = std::uint16_t(v + step);
    }
    if (v >= std::uint16_t(c2)) step = 0xFFFF;
    linear_put(a, std::uint16_t(y1), v);
    linear_put(a, std::uint16_t(y2), v);
  }
  for (std::uint32_t y = std::uint16_t(y1); y <= std::uint16_t(y2); ++y) {
    linear_put(std::uint16_t(x1), y, v);
    linear_put(std::uint16_t(x2), y, v);
  }
}

void MBox(std::int16_t x1, std::int16_t y1, std::int16_t dd, std::int16_t sc) {
  int p = x1;
  for (int k = 0; k < 15; ++k) {
    const int a = 8 - (k < 7 ? 7 - k : k - 7);  // 1, 2, ..., 8, ..., 2, 1
    // A block covers p to p + a; the next starts on its last column and overwrites it.
    for (int x = p; x <= p + a; ++x) {
      for (int y = y1; y < y1 + dd; ++y) linear_put(x, y, sc + k);
      linear_put(x, y1 - 1, 16 + 2 * (a - 1));
      linear_put(x, y1 + dd, 16 + 2 * (a - 1));
    }
    p += a;
  }
  for (int y = y1 - 1; y <= y1 + dd; ++y) {
    linear_put(x1 - 1, y, 16);
    linear_put(x1 + 64, y, 16);
  }
}

void LBox(std::int16_t x1, std::int16_t y1, std::int16_t dd, std::int16_t sc) {
  for (int a = 0; a < 64; ++a) {
    linear_put(x1 + a, y1 - 1, 16 + a / 4);
    linear_put(x1 + a, y1 + dd, 16 + a / 4);
  }
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < dd; ++b) linear_put(x1 + a, y1 + b, sc + a);
  for (int y = y1 - 1; y <= y1 + dd; ++y) {
    linear_put(x1 - 1, y, 16);
    linear_put(x1 + 64, y, 31);
  }
}
