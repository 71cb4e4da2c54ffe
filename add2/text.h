// Bitmap text in the planar 256-colour mode: the current 8-pixel-wide character set and the
// text styles drawn with it. No style takes a colour: each asks a colour function for every
// pixel it writes, in its own visiting order, so random colour functions depend on that order.
#pragma once

#include <cstdint>

// gcol(o, ox, oy): o = 1 for a glyph pixel, 0 for an edge pixel a style adds; ox the glyph
// column (0 = bit 0, the rightmost), oy the glyph row (0 = top). The low byte of the result is
// the pixel's colour, except in ball text, where the result picks a group of 16 colours.
using ColorFunc = std::int16_t (*)(std::int16_t o, std::int16_t ox, std::int16_t oy);

// The current character set. On the PC it is the far address CharAdd:CharOff; here CharAdd is
// the flat address of the 64 KiB segment and CharOff the offset within it, so row r of glyph k
// is CharAdd[uint16_t(CharOff + k * YFont + r)], the offset wrapping in 16 bits as on the PC.
// A table of one's own is made current by pointing CharAdd at a 64 KiB buffer that holds it.
// YFont is the glyph height in rows and bytes; bit 7 of a row byte is the leftmost pixel.
extern const std::uint8_t* CharAdd;
extern std::uint16_t CharOff;
extern std::int16_t YFont;

// Makes ROM character set n of the video BIOS current, with glyph height yf (INT 10h
// AX=1130h; selector 6 is the 8 x 16 set). The modelled ROM holds only that set: another
// selector gives a table of empty glyphs, so text drawn with it writes nothing.
void GetCharSet(std::int16_t n, std::int16_t yf);
// Reads the font file "fresno.fnt" (fln is not consulted) into 4096 bytes of buf, FFh past
// the end of a short file. The file is looked for where the program's data files are found
// (pc/data_files.h: the current directory, then where the host says). Without the file: text
// mode, "Exit", music off, exit code 1.
void LoadFont(const char* fln, std::uint8_t* buf);

// Glyph heights: the plain styles draw up to 32 rows, the others up to 16; rows of a taller
// glyph beyond those are not drawn.

// Upright text, 8 pixels per character; bit 7 at x1 + 1, bit 0 at x1 + 8. Through Point.
void Print256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol);
void Char256(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol);
// Upside-down text (the water reflection): only positions 4, 5 and 6 of the string.
void WPrint256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol);
void WChar256(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol);

// Shaded text: 2 x 2 blocks with a one-pixel edge, 16 pixels per character. Through Point.
void SChar256(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol);
void SPrint256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol);

// Ball text: one shaded ball per lit pixel in an 8 x 8 cell, 64 pixels per character. Writes
// the window directly, without SOFF; one gcol call per ball gives its colour group.
void PutBall(std::int16_t dx, std::int16_t dy, std::int16_t d);
void BChar256(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol);
void BPrint256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol);

// Scan-line text: glyph row ln of each character on one pixel row. Through Point.
void ScChar256(std::int16_t x1, std::int16_t y1, std::int16_t c, std::int16_t ln, ColorFunc gcol);
void ScPrint256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol, std::int16_t ln);
// Raised text: the glyph one pixel right of plain text, an edge up and to the left of it.
// Writes the window directly, SOFF counted in bytes.
void Char3D256(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol);
void Print3D256(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol);

// Scatter text: shaded characters revealed cell by cell in a shuffled order (through Point),
// and an area of lens characters filled with colour r in such an order (window, no SOFF).
void SpPrint(std::int16_t x1, std::int16_t y1, const char* str, ColorFunc gcol);
void SpChar(std::int16_t x1, std::int16_t y1, std::int16_t c, ColorFunc gcol, std::int16_t cx, std::int16_t cy,
            std::int16_t wo);
void SpPrintD(std::int16_t x1, std::int16_t y1, std::int16_t lens, std::int16_t r);
