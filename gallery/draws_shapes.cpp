// Pages of the lines, boxes, polygon fills, vector objects and ball dissolves.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <glimo/add2/shapes.h>
#include <glimo/add2/text.h>
#include <glimo/add2/vector.h>
#include <glimo/add2/vgamax.h>
#include <glimo/pc/dos.h>

#include "gallery/colours.h"
#include "gallery/draws.h"
#include "gallery/moves.h"
#include "gallery/palette.h"

namespace {

// Draws the pictures of the line, box, polygon, vector and dissolve pages. Each Draw function
// works out coordinates and colours and hands them to the Shown function that GALLERY_CALL builds
// from the same text as the caption, so the call on show is one the page really makes; direct
// library calls add backgrounds, labels and variants. Polygons travel as flat x, y arrays with the
// first point repeated at the end. The polygon and vector pages set write mode 0 again after their
// fills, and the vector page alone moves the drawing offset SOFF.
constexpr double kPi = 3.14159265358979323846;

// A polygon of n points around (cx, cy) at radii r0 and r1 by turns (a star when they differ),
// the first point repeated as point n.
void Star(std::int16_t* p, int n, double cx, double cy, double r0, double r1, double turn) {
  // Runs to k = n inclusive, so p needs 2 * (n + 1) values: 22 for the ten-point star, 14 for a
  // hexagon.
  for (int k = 0; k <= n; ++k) {
    // The angle wraps with k % n but the radius goes by k itself, so the closing point equals the
    // first when n is even or both radii are the same.
    const double a = turn + 2 * kPi * (k % n) / n, r = k % 2 ? r1 : r0;
    // Sine for x and minus cosine for y put angle 0 straight up and turn clockwise, as rows grow
    // downward.
    p[2 * k] = std::int16_t(std::lround(cx + r * std::sin(a)));
    p[2 * k + 1] = std::int16_t(std::lround(cy - r * std::cos(a)));
  }
}

// The patterns of the pattern fill: a width and a height, then the colours row by row.
const std::uint8_t kChecker[2 + 16] = {4, 4, 79, 79, 20, 20, 79, 79, 20, 20, 20, 20, 79, 79, 20, 20, 79, 79};
const std::uint8_t kBricks[2 + 32] = {8,  4,  40, 40, 40, 40, 40, 40, 40, 24, 40, 40, 40, 24, 40, 40, 40,
                                      40, 24, 24, 24, 24, 24, 24, 24, 24, 40, 40, 40, 24, 40, 40, 40, 40};

}  // namespace

// These definitions stay outside the unnamed namespace because the captions are extern. The
// caption is the unexpanded text, so parameter names and constants such as kWheel appear in it as
// written.
GALLERY_CALL(HLine, (std::int16_t y, std::int16_t x1, std::int16_t x2, std::int16_t c), HLine(y, x1, x2, c))
GALLERY_CALL(VLine, (std::int16_t x, std::int16_t y1, std::int16_t y2, std::int16_t c), VLine(x, y1, y2, c))
GALLERY_CALL(Line256, (std::int16_t x, std::int16_t y), Line256(160, 140, x, y, 15))
GALLERY_CALL(Box256, (std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c),
             Box256(x1, y1, x2, y2, c))
GALLERY_CALL(SBox256, (std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1, std::int16_t c2),
             SBox256(x1, y1, x2, y2, c1, c2))
GALLERY_CALL(Box3D256, (std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1, std::int16_t c2),
             Box3D256(x1, y1, x2, y2, c1, c2))
GALLERY_CALL(Box3D480, (std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1, std::int16_t c2),
             Box3D480(x1, y1, x2, y2, c1, c2))
GALLERY_CALL(Bar256, (std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c),
             Bar256(x1, y1, x2, y2, c))
GALLERY_CALL(NBox256, (std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1, std::int16_t c2),
             NBox256(x1, y1, x2, y2, c1, c2))
GALLERY_CALL(MBox, (std::int16_t x1, std::int16_t y1, std::int16_t dd, std::int16_t sc), MBox(x1, y1, dd, sc))
GALLERY_CALL(LBox, (std::int16_t x1, std::int16_t y1, std::int16_t dd, std::int16_t sc), LBox(x1, y1, dd, sc))
GALLERY_CALL(SPoly256, (std::int16_t* star, std::int16_t c), SPoly256(star, 10, c))
GALLERY_CALL(PPoly256, (std::int16_t* hexagon), PPoly256(hexagon, 6, kChecker))
GALLERY_CALL(TransPoly, (std::int16_t* triangle), TransPoly(triangle, 3, 18, 8))
GALLERY_CALL(Vector, (Vector& v), PutVector(&v))
static_assert(kRamp == 128, "the APoint page colours its first block from the blue ramp");
// The caption shows 128 as a plain number; the assertion above stops the build if kRamp ever
// differs from it.
GALLERY_CALL(APoint, (std::int16_t x1, std::int16_t y1, std::int16_t a, std::int16_t b),
             APoint(x1 + a, y1 + b, 128 + pts(a, b)))
GALLERY_CALL(BallIn, (), BallIn(192, 200, kWheel))
GALLERY_CALL(BallOut, (), BallOut(64, 200, 0))

void DrawHLine() {
  // The 192 rows take three to a colour, so the 64 wheel entries are gone through exactly once.
  // The half width grows to 191 * 3 / 4 = 143, which keeps the last row within columns 17 to 303.
  for (std::int16_t y = 44; y < 236; ++y) {
    const std::int16_t w = std::int16_t((y - 44) * 3 / 4);
    ShownHLine(y, std::int16_t(160 - w), std::int16_t(160 + w), std::int16_t(kWheel + ((y - 44) / 3 & 63)));
  }
}

void DrawVLine() {
  // Steps of two leave every other column bare. The half height runs between 20 and 90 around row
  // 140, so the lines stay within rows 50 to 230.
  for (std::int16_t x = 8; x < 312; x += 2) {
    const auto h = std::int16_t(std::lround(20 + 70 * std::fabs(std::sin(x / 40.0))));
    ShownVLine(x, std::int16_t(140 - h), std::int16_t(140 + h), std::int16_t(kWheel + (x / 5 & 63)));
  }
}

void DrawLine256() {
  for (int k = 0; k < 48; ++k) {
    const double a = 2 * kPi * k / 48;
    Line256(160, 140, std::int16_t(std::lround(160 + 95 * std::cos(a))), std::int16_t(std::lround(140 + 95 * std::sin(a))),
            std::int16_t(k % 2 ? 9 : 12));
  }
  // A line sweeps round, drawn and drawn again: where it passes, the star stays as it was.
  for (int k = 0; k <= 60; ++k) {
    const double a = 2 * kPi * k / 60;
    const auto x = std::int16_t(std::lround(160 + 98 * std::cos(a))), y = std::int16_t(std::lround(140 + 98 * std::sin(a)));
    ShownLine256(x, y);
    Wait(40);
    // Step 60 is the same angle as step 0 and is not drawn a second time, so the page ends with
    // the line standing, pointing right.
    if (k < 60) ShownLine256(x, y);
  }
}

void DrawBox256() {
  for (std::int16_t i = 0; i < 23; ++i)
    ShownBox256(std::int16_t(16 + 6 * i), std::int16_t(44 + 4 * i), std::int16_t(303 - 6 * i), std::int16_t(235 - 4 * i),
           std::int16_t(kWheel + 2 * i));
}

void DrawSBox256() {
  Bar256(8, 44, 311, 235, Shade(kGrey, 8));
  static const char* const kWords[] = {"OK", "Cancel", "Retry", "Help", "Yes", "No"};
  for (std::int16_t i = 0; i < 6; ++i) {
    const std::int16_t x = std::int16_t(24 + 96 * (i % 3)), y = std::int16_t(60 + 60 * (i / 3));
    // The first row of three is raised, the second sunken; the only difference is which of the two
    // colours comes first.
    const bool raised = i < 3;
    const std::int16_t light = Shade(kGrey, 15), dark = Shade(kGrey, 3);
    ShownSBox256(x, y, std::int16_t(x + 79), std::int16_t(y + 35), raised ? light : dark, raised ? dark : light);
    // A second box one pixel further in makes the edge two pixels thick.
    ShownSBox256(std::int16_t(x + 1), std::int16_t(y + 1), std::int16_t(x + 78), std::int16_t(y + 34), raised ? light : dark,
            raised ? dark : light);
    // Centres the word at 8 pixels a character: half its width is 4 * length, so "OK" in the box
    // at x = 24 starts at 24 + 40 - 8 - 1 = 55.
    Print256(std::int16_t(x + 40 - 4 * std::int16_t(std::strlen(kWords[i])) - 1), std::int16_t(y + 10), kWords[i], Plain);
  }
  Print256(24, 196, "raised above, sunken below", Plain);
}

void DrawBox3D256() {
  for (std::int16_t i = 0; i < 24; ++i) {
    // Boxes change in pairs: 0 and 1 have the light colour first, 2 and 3 the dark one, and so on.
    const bool groove = (i / 2) % 2;
    ShownBox3D256(std::int16_t(16 + 5 * i), std::int16_t(44 + 4 * i), std::int16_t(303 - 5 * i), std::int16_t(235 - 4 * i),
             groove ? Shade(kCyan, 4) : Shade(kCyan, 14), groove ? Shade(kCyan, 14) : Shade(kCyan, 4));
  }
}

void DrawBox3D480() {
  // Starts at row 96 because the header takes 80 rows in this mode. The seventh box uses the first
  // colour group again through i % 6.
  for (std::int16_t i = 0; i < 7; ++i)
    ShownBox3D480(std::int16_t(20 + 14 * i), std::int16_t(96 + 26 * i), std::int16_t(299 - 14 * i), std::int16_t(459 - 28 * i),
             Shade(std::int16_t(kRed + i % 6), 12), Shade(std::int16_t(kRed + i % 6), 5));
}

void DrawBar256() {
  static constexpr std::int16_t kHeights[] = {60, 95, 120, 80, 150, 170, 130, 110, 160, 140, 90, 175};
  for (std::int16_t i = 0; i < 12; ++i) {
    const std::int16_t x = std::int16_t(24 + 24 * i);
    // Both ends are inclusive, so a bar from 226 - h to 225 is h rows tall and rests on the base
    // line at row 226.
    ShownBar256(x, std::int16_t(226 - kHeights[i]), std::int16_t(x + 15), 225, Shade(std::int16_t(kRed + i % 6), 10));
  }
  HLine(226, 16, 308, Shade(kGrey, 12));
}

void DrawNBox256() {
  for (std::int16_t i = 0; i < 8; ++i)
    ShownNBox256(std::int16_t(20 + 10 * i), std::int16_t(48 + 9 * i), std::int16_t(299 - 10 * i), std::int16_t(195 - 9 * i),
            kRamp, std::int16_t(kRamp + 60 - 6 * i));
}

void DrawMBox() {
  for (std::int16_t i = 0; i < 4; ++i) ShownMBox(std::int16_t(24 + 72 * i), 60, 120, std::int16_t(16 * (kRed + i)));
}

void DrawLBox() {
  ShownLBox(24, 56, 60, kRamp);
  ShownLBox(128, 56, 60, kWheel);
  ShownLBox(232, 56, 60, 64);
  ShownLBox(76, 136, 48, 0);
  ShownLBox(180, 136, 48, 96);
}

void DrawSPoly256() {
  std::int16_t star[22];
  Star(star, 10, 110, 140, 90, 36, 0);
  ShownSPoly256(star, Shade(kYellow, 12));
  // Read before the hexagon is filled, so that the figure printed below is the star's.
  const std::int32_t star_area = AreaPoly;
  // Half of this one lies beyond the right edge: the fill stops at column 319.
  std::int16_t hexagon[14];
  Star(hexagon, 6, 310, 140, 70, 70, kPi / 6);
  SPoly256(hexagon, 6, Shade(kBlue, 10));
  WriteMode(0);
  char line[40];
  std::snprintf(line, sizeof line, "AreaPoly = %ld", long(star_area));
  Print256(8, 222, line, Plain);
}

void DrawPPoly256() {
  std::int16_t hexagon[14];
  Star(hexagon, 6, 90, 140, 80, 80, 0);
  ShownPPoly256(hexagon);
  std::int16_t triangle[8] = {170, 220, 240, 50, 310, 220, 170, 220};
  PPoly256(triangle, 3, kBricks);
  WriteMode(0);
}

void DrawTransPoly() {
  std::int16_t triangle[8] = {10, 90, 40, 50, 60, 110, 10, 90};
  for (std::int16_t i = 0; i < 14; ++i) {
    std::int16_t copy[8];
    std::memcpy(copy, triangle, sizeof copy);  // a fill may change the points it is given
    SPoly256(copy, 3, std::int16_t(kWheel + 4 * i));
    // Takes the original points, not the copy, so what the call does to them carries over into the
    // next pass.
    ShownTransPoly(triangle);
    Wait(120);
  }
  WriteMode(0);
}

// A cube turning, kept as a vector object: its visible faces as solid polygons, its shadow on
// the floor as four lines. Each frame is drawn into the half of video memory not shown (rows
// 240 on) and then shown with StartOff.
void DrawVector() {
  // The header into the second half too, so both show it.
  WriteMode(1);
  MapMask(0x0F);
  // Copies 80 bytes by kTop rows; in write mode 1 a byte carries four pixels, so this is the
  // header's full width.
  CopyMem(0, 80 * 240, 80, kTop);
  WriteMode(0);
  // Corner v of the cube is (x, y, z) = (bit 0, bit 1, bit 2) as -1 or +1; each face a cycle
  // of four corners.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}};
  static constexpr std::int16_t kGroups[6] = {kRed, kOrange, kYellow, kGreen, kCyan, kBlue};
  // Room for ten entries, matching the 6 and the 4 given to InitVector: six faces and four shadow
  // lines.
  std::uint8_t kinds[10];
  for (int frame = 0; frame <= 80; ++frame) {
    // Frame 0 draws into the second half while the first is on display; after that the halves
    // alternate.
    const int back = (frame + 1) % 2;
    SOFF = std::uint16_t(back * 80 * 240);
    // Clears only below the header copy. For the second half the bytes are 22400 to 38399, and the
    // cast passes that end as -27137, the same 16 bits.
    ClearMem2(0, std::int16_t(SOFF + 80 * kTop), std::int16_t(SOFF + 80 * 240 - 1));
    WriteMode(0);
    const double a = frame * 2 * kPi / 90, b = 0.45 + 0.25 * std::sin(a);
    double sx[8], sy[8], sz[8], rx[8], ry[8];
    for (int v = 0; v < 8; ++v) {
      const double x = v & 1 ? 1 : -1, y = v & 2 ? 1 : -1, z = v & 4 ? 1 : -1;
      // Turns about the upright axis by a, 4 degrees a frame; the next line then tilts the result
      // by b, between 0.2 and 0.7 radians.
      const double x1 = x * std::cos(a) - z * std::sin(a), z1 = x * std::sin(a) + z * std::cos(a);
      const double y2 = y * std::cos(b) - z1 * std::sin(b), z2 = y * std::sin(b) + z1 * std::cos(b);
      // Perspective from an eye 4.5 units in front. No corner is further than 1.74 from the
      // middle, so the divisor stays above 2.7.
      sx[v] = 160 + 170 * x1 / (z2 + 4.5);
      sy[v] = 128 + 170 * y2 / (z2 + 4.5);
      sz[v] = z2;
      rx[v] = x1;
      ry[v] = y2;
    }
    Vector v{};
    InitVector(&v, 6, 0, 0, 0, 4, 0);
    v.order = kinds;
    for (int f = 0; f < 6; ++f) {
      const int* q = kFaces[f];
      // The eye is at z = -4.5: a face is seen when its centre, which is also its outward
      // normal, points back towards the eye.
      double cx = 0, cy = 0, cz = 0;
      for (int k = 0; k < 4; ++k) cx += rx[q[k]] / 4, cy += ry[q[k]] / 4, cz += sz[q[k]] / 4;
      // The centre lies at distance 1 from the middle, so the sum is 1 + 4.5 * cz and a face is
      // kept only when cz is below about -0.22. The solid is convex, so the faces kept never
      // overlap and need no sorting.
      if (cx * cx + cy * cy + cz * (cz + 4.5) >= 0) continue;
      std::int16_t p[10];
      for (int k = 0; k <= 4; ++k) {
        p[2 * k] = std::int16_t(std::lround(sx[q[k % 4]]));
        p[2 * k + 1] = std::int16_t(std::lround(sy[q[k % 4]]));
      }
      // The more a face looks towards the eye, the brighter it is: cz = -1 gives shade 12, cz =
      // -0.25 gives 11 after rounding.
      AddSPoly(&v, p, 4, Shade(kGroups[f], std::int16_t(std::lround(10 - 2 * cz))));
    }
    for (int k = 0; k < 4; ++k) {
      // Each line joins one corner of a square to the next, a quarter turn on; radii of 70 and 12
      // flatten it onto the floor.
      const double c0 = a + kPi / 4 + k * kPi / 2, c1 = c0 + kPi / 2;
      AddLine(&v, std::int16_t(std::lround(160 + 70 * std::cos(c0))), std::int16_t(std::lround(222 + 12 * std::sin(c0))),
              std::int16_t(std::lround(160 + 70 * std::cos(c1))), std::int16_t(std::lround(222 + 12 * std::sin(c1))),
              Shade(kGrey, 9));
    }
    ShownVector(v);
    FreeVector(&v);
    WriteMode(0);
    // Comes after all drawing of the frame, so a half-finished picture is never on display.
    StartOff(SOFF);
    Wait(40);
  }
  // The last frame left SOFF at the second half; later drawing starts from offset 0 again.
  SOFF = 0;
}

void DrawAPoint() {
  for (std::int16_t i = 0; i < 3; ++i) {
    const std::int16_t x1 = std::int16_t(24 + 104 * i);
    for (std::int16_t b = 0; b < 128; ++b)
      for (std::int16_t a = 0; a < 64; ++a) {
        const std::int16_t s = pts(a, b);
        if (s == 0) continue;
        if (i == 0) {
          ShownAPoint(x1, 200, a, b);  // the blue ramp starts at 128
          continue;
        }
        // Dividing by 4 brings the pattern down to the shades of one group: s = 40 takes shade 10.
        APoint(std::int16_t(x1 + a), std::int16_t(200 + b), i == 1 ? std::int16_t(kWheel + s) : Shade(kYellow, std::int16_t(s / 4)));
      }
  }
}

void DrawBallIn() {
  BallIn(64, 200, kRamp);
  ShownBallIn();
}

void DrawBallOut() {
  // Fills two 64 by 128 blocks at columns 64 and 192, the very places the two BallOut calls below
  // work on. Unlike the APoint page, it also draws points where pts is 0.
  for (std::int16_t i = 0; i < 2; ++i)
    for (std::int16_t b = 0; b < 128; ++b)
      for (std::int16_t a = 0; a < 64; ++a) APoint(std::int16_t(64 + 128 * i + a), std::int16_t(200 + b), std::int16_t(kRamp + pts(a, b)));
  Wait(500);
  ShownBallOut();
  BallOut(192, 200, Shade(kGrey, 6));
}
