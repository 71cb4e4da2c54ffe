// What the gallery's pages draw, one function a page, and the colour functions they share.
#pragma once

#include <cstdint>

#include "gallery/gallery.h"

// Colour functions (o, ox, oy as the text styles pass them).
std::int16_t Heading(std::int16_t o, std::int16_t ox, std::int16_t oy);  // yellow, lighter at the top
std::int16_t Plain(std::int16_t o, std::int16_t ox, std::int16_t oy);    // light grey
std::int16_t Rainbow(std::int16_t o, std::int16_t ox, std::int16_t oy);  // the wheel, by column and row
std::int16_t Sky(std::int16_t o, std::int16_t ox, std::int16_t oy);      // the blue ramp, by row
std::int16_t Ember(std::int16_t o, std::int16_t ox, std::int16_t oy);    // red glyph, yellow edge
std::int16_t Speckle(std::int16_t o, std::int16_t ox, std::int16_t oy);  // a random green shade
std::int16_t Balls(std::int16_t o, std::int16_t ox, std::int16_t oy);    // a shade group by row

// Text in the BIOS's linear mode, which has no text style of the library: lit glyph pixels of
// the current character set written one byte each, 320 bytes a row.
void LinearPrint(std::int16_t x1, std::int16_t y1, const char* str, std::int16_t c);

// Pixels, fills, copies and the palette.
void DrawXPoint();
void DrawClearMem2();
void DrawScrollUp();
void DrawScrollDown();
void DrawPutObject();
void DrawGetObject();
void DrawCopyMem();
void DrawGetColor();
void DrawSetColor();
void DrawLoadPal();

// Text styles.
void DrawPrint256();
void DrawWPrint256();
void DrawSPrint256();
void DrawBPrint256();
void DrawPutBall();
void DrawScPrint256();
void DrawPrint3D256();
void DrawSpPrint();
void DrawSpChar();
void DrawSpPrintD();
void DrawLoadFont();

// Lines, boxes, polygons, vector objects and the ball dissolves.
void DrawHLine();
void DrawVLine();
void DrawLine256();
void DrawBox256();
void DrawSBox256();
void DrawBox3D256();
void DrawBox3D480();
void DrawBar256();
void DrawNBox256();
void DrawMBox();
void DrawLBox();
void DrawSPoly256();
void DrawPPoly256();
void DrawTransPoly();
void DrawVector();
void DrawAPoint();
void DrawBallIn();
void DrawBallOut();
