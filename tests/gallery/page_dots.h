// A few dots on each page of the gallery that only the page's routine, working rightly, puts
// there (or leaves alone): page pixel (x, y), the DAC entries it may hold, and the colour it
// must show: that of entry `shown` (the entry itself when -1) of the gallery's palette, or of
// the sunset palette the LoadPal page loads.
#pragma once

#include <cstdint>

namespace gallery_test {

enum class Pal { gallery, sunset };

struct Dot {
  const char* page;  // the page's name
  int x, y;
  int lo, hi;        // the entry, or the range of entries a random dither may give
  int shown = -1;
  Pal pal = Pal::gallery;
};

// Ball, Sky, Ember and the other colour functions are those of gallery/pages.cpp.
inline const Dot kDots[] = {
    // 'P' row 2 (FCh): bit 7 at x1 + 1 in the wheel entry of column 7, row 2; bit 0 unlit.
    {"Print256 / Char256", 9, 50, 196, 196},
    {"Print256 / Char256", 10, 50, 204, 204},
    {"Print256 / Char256", 16, 50, 0, 0},
    // 'w' (position 4) row 7 upright and mirrored about row 72, a random green; 'T' (position 0)
    // is not mirrored.
    {"WPrint256 / WChar256", 41, 63, 165, 165},
    {"WPrint256 / WChar256", 41, 81, 86, 95},
    {"WPrint256 / WChar256", 9, 58, 150, 150},
    {"WPrint256 / WChar256", 9, 86, 0, 0},
    // 'S' cell (7, 3) a 2 x 2 block from (18, 62); its edge cell (8, 3) writes only its right column.
    {"SPrint256 / SChar256", 18, 62, 39, 39},
    {"SPrint256 / SChar256", 19, 63, 39, 39},
    {"SPrint256 / SChar256", 17, 62, 78, 78},
    {"SPrint256 / SChar256", 16, 62, 0, 0},
    // 'B' row 2 bit 7: a ball of the orange group (row 2), its centre shade 15; cell column 0
    // empty; bit 1 unlit, no ball.
    {"BPrint256 / BChar256", 36, 84, 63, 63},
    {"BPrint256 / BChar256", 32, 80, 0, 0},
    {"BPrint256 / BChar256", 84, 84, 0, 0},
    // Centres and a rim pixel (shade 2) of the grey and red rows.
    {"PutBall", 36, 56, 31, 31},
    {"PutBall", 36, 80, 47, 47},
    {"PutBall", 34, 53, 18, 18},
    {"PutBall", 32, 52, 0, 0},
    // 'T' row 2 on three pixel rows, row 3 (DBh) below it with bit 5 unlit.
    {"ScPrint256 / ScChar256", 9, 58, 150, 150},
    {"ScPrint256 / ScChar256", 9, 60, 150, 150},
    {"ScPrint256 / ScChar256", 9, 61, 153, 153},
    {"ScPrint256 / ScChar256", 11, 61, 0, 0},
    // 'R' row 2 bit 7 at x1 + 2, its edge up and to the left, the grey ground.
    {"Print3D256 / Char3D256", 18, 66, 39, 39},
    {"Print3D256 / Char3D256", 17, 65, 78, 78},
    {"Print3D256 / Char3D256", 300, 220, 24, 24},
    // As SPrint256 would draw 'S' at (24, 64), in wheel colours: glyph cell (7, 3), edge cell (8, 3).
    {"SpPrint", 26, 70, 198, 198},
    {"SpPrint", 25, 70, 254, 254},
    {"SpPrint", 24, 70, 0, 0},
    // 'G' cell (5, 2): pixel 0 only after pass 0, pixels 0 and 1 after pass 1, all after pass 3.
    {"SpChar", 30, 84, 39, 39},
    {"SpChar", 31, 84, 0, 0},
    {"SpChar", 103, 84, 39, 39},
    {"SpChar", 102, 85, 0, 0},
    {"SpChar", 247, 85, 39, 39},
    // The area of 8 characters from 2 left of and above (18, 60); the first four characters of
    // the word wiped, 'o' (cell (7, 6)) still there.
    {"SpPrintD", 140, 70, 119, 119},
    {"SpPrintD", 148, 70, 0, 0},
    {"SpPrintD", 20, 130, 119, 119},
    {"SpPrintD", 84, 132, 41, 41},
    // 'A' row 2 of the file's font (10h made bold and moved 2 right: 06h), not the ROM's (bit 4).
    {"LoadFont", 14, 58, 236, 236},
    {"LoadFont", 15, 58, 244, 244},
    {"LoadFont", 12, 58, 0, 0},
    // Blue ground in one disc, both discs (as before), orange in one; the sweep undone.
    {"XPoint", 100, 150, 118, 118},
    {"XPoint", 150, 150, 121, 121},
    {"XPoint", 220, 150, 53, 53},
    {"XPoint", 40, 70, 121, 121},
    // Two bands, the row between them, and a range from byte 30 of row 44 to byte 50 of row 54.
    {"ClearMem2", 10, 70, 42, 42},
    {"ClearMem2", 10, 90, 58, 58},
    {"ClearMem2", 10, 82, 0, 0},
    {"ClearMem2", 119, 44, 0, 0},
    {"ClearMem2", 120, 44, 15, 15},
    {"ClearMem2", 203, 54, 15, 15},
    {"ClearMem2", 204, 54, 0, 0},
    // 120 rows up: row y shows the bands of row y + 120.
    {"ScrollUp", 0, 48, 234, 234},
    {"ScrollUp", 80, 100, 193, 193},
    {"ScrollUp", 0, 239, 217, 217},
    // 120 rows down: row y shows the bands of row y - 120.
    {"ScrollDown", 0, 200, 212, 212},
    {"ScrollDown", 0, 48, 238, 238},
    // A ball centre of the sprite, the same byte in the packed strip at row 200 (byte 33 of the
    // block), and in the copy put back at row 110.
    {"GetObject", 20, 52, 47, 47},
    {"GetObject", 132, 200, 47, 47},
    {"GetObject", 20, 114, 47, 47},
    {"GetObject", 16, 110, 0, 0},
    // The first and fifth stamps (rows 200 and 100), the yellow row of the first.
    {"PutObject", 12, 204, 47, 47},
    {"PutObject", 84, 104, 47, 47},
    {"PutObject", 12, 220, 79, 79},
    {"PutObject", 8, 200, 0, 0},
    // A stone and the mortar of the copy at byte 15, row 84, the last copy, a gap.
    {"CopyMem", 61, 85, 40, 40},
    {"CopyMem", 60, 84, 25, 25},
    {"CopyMem", 269, 193, 40, 40},
    {"CopyMem", 57, 50, 0, 0},
    // The strip of entries; white 15 full in red; entry 1 (blue 42) none in red, 42 rows in blue.
    {"GetColor", 148, 41, 100, 100},
    {"GetColor", 63, 46, 44, 44},
    {"GetColor", 49, 107, 0, 0},
    {"GetColor", 49, 197, 125, 125},
    {"GetColor", 49, 195, 0, 0},
    // The bars keep their entries; the entries now hold the wheel turned by 80 (16) steps.
    {"SetColor", 32, 100, 192, 192, 208},
    {"SetColor", 287, 100, 255, 255, 207},
    // Swatches 53 and 200 in the file's colours.
    {"LoadPal", 108, 82, 53, 53, 53, Pal::sunset},
    {"LoadPal", 162, 190, 200, 200, 200, Pal::sunset},
    {"LoadPal", 33, 50, 0, 0},
    // Row 100: x1 = 118 and x2 = 202 rounded down to bytes, the byte of x2 left out.
    {"HLine", 116, 100, 210, 210},
    {"HLine", 115, 100, 0, 0},
    {"HLine", 199, 100, 210, 210},
    {"HLine", 200, 100, 0, 0},
    // Column 8 from row 106 to 174; column 9 none.
    {"VLine", 8, 140, 193, 193},
    {"VLine", 8, 106, 193, 193},
    {"VLine", 8, 105, 0, 0},
    {"VLine", 9, 140, 0, 0},
    // The sweep's last line (15) over the star's line of entry 12: 12 xor 15 = 3 where both went.
    {"Line256", 200, 140, 3, 3},
    {"Line256", 257, 140, 15, 15},
    {"Line256", 160, 200, 12, 12},
    // The outer two outlines, the gap between them, a corner.
    {"Box256", 16, 100, 192, 192},
    {"Box256", 22, 100, 194, 194},
    {"Box256", 19, 100, 0, 0},
    {"Box256", 303, 235, 192, 192},
    // Raised: light top and left, dark bottom and right; sunken the other way; the ground inside.
    {"SBox256", 24, 80, 31, 31},
    {"SBox256", 103, 80, 19, 19},
    {"SBox256", 24, 140, 19, 19},
    {"SBox256", 103, 140, 31, 31},
    {"SBox256", 30, 90, 24, 24},
    // Corners: top right takes c2; the third outline is a groove.
    {"Box3D256", 16, 100, 110, 110},
    {"Box3D256", 303, 100, 100, 100},
    {"Box3D256", 303, 44, 100, 100},
    {"Box3D256", 26, 100, 100, 100},
    // Two rows thick, each pixel c or c + 1.
    {"Box3D480", 100, 96, 44, 45},
    {"Box3D480", 100, 97, 44, 45},
    {"Box3D480", 100, 98, 0, 0},
    {"Box3D480", 299, 200, 37, 38},
    {"Box3D480", 100, 460, 37, 38},
    // The first bar, above it, beside it; the base line up to 307.
    {"Bar256", 24, 200, 42, 42},
    {"Bar256", 24, 165, 0, 0},
    {"Bar256", 40, 200, 0, 0},
    {"Bar256", 307, 226, 28, 28},
    // The ramp's first run of two, the next colour at x1 + 2 at top and bottom, and the sides
    // in the colour the top ended with (up to 188 by x = 199, down again to 155).
    {"NBox256", 21, 48, 128, 128},
    {"NBox256", 22, 48, 129, 129},
    {"NBox256", 22, 195, 129, 129},
    {"NBox256", 20, 100, 155, 155},
    {"NBox256", 19, 48, 0, 0},
    // Bands 0, 1 (its first column overwritten by band 1), 2; the side frame and the border.
    {"MBox", 24, 100, 32, 32},
    {"MBox", 25, 100, 33, 33},
    {"MBox", 27, 100, 34, 34},
    {"MBox", 23, 100, 16, 16},
    {"MBox", 88, 100, 16, 16},
    {"MBox", 25, 59, 18, 18},
    {"LBox", 24, 80, 128, 128},
    {"LBox", 87, 80, 191, 191},
    {"LBox", 23, 80, 16, 16},
    {"LBox", 88, 80, 31, 31},
    {"LBox", 40, 55, 20, 20},
    // The star's centre and a point, the gap between two points; the hexagon clipped at 319.
    {"SPoly256", 110, 140, 76, 76},
    {"SPoly256", 110, 60, 76, 76},
    {"SPoly256", 139, 100, 0, 0},
    {"SPoly256", 300, 140, 122, 122},
    // The pattern's cell is (x mod w, y mod h), fixed to the screen.
    {"PPoly256", 88, 140, 79, 79},
    {"PPoly256", 90, 140, 20, 20},
    {"PPoly256", 88, 142, 20, 20},
    {"PPoly256", 240, 200, 40, 40},
    {"PPoly256", 243, 203, 24, 24},
    // The first triangle where no later one went, the last one moved 13 times by (18, 8).
    {"TransPoly", 15, 90, 192, 192},
    {"TransPoly", 270, 187, 244, 244},
    {"TransPoly", 5, 90, 0, 0},
    // A face of the cube at its centre; the half of memory shown has the header too.
    {"InitVector/AddSPoly/PutVector", 160, 128, 32, 127},
    {"InitVector/AddSPoly/PutVector", 5, 60, 0, 0},
    {"InitVector/AddSPoly/PutVector", 3, 2, 79, 79},
    // Centres of the three balls (shade 63), a corner of a block left alone.
    {"pts / APoint", 56, 264, 191, 191},
    {"pts / APoint", 160, 264, 255, 255},
    {"pts / APoint", 264, 264, 79, 79},
    {"pts / APoint", 24, 200, 0, 0},
    {"BallIn", 96, 264, 191, 191},
    {"BallIn", 224, 264, 255, 255},
    {"BallIn", 64, 200, 0, 0},
    // The first block painted black, the second grey, beside it untouched.
    {"BallOut", 96, 264, 0, 0},
    {"BallOut", 224, 264, 22, 22},
    {"BallOut", 192, 200, 22, 22},
    {"BallOut", 191, 200, 0, 0},
};

}  // namespace gallery_test
