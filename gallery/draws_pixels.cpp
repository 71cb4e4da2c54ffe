// Pages of the pixel, block and palette routines.
#include <cstdint>
#include <string>

#include <glimo/add2/shapes.h>
#include <glimo/add2/text.h>
#include <glimo/add2/vgamax.h>
#include <glimo/pc/data_files.h>
#include <glimo/pc/dos.h>

#include "gallery/colours.h"
#include "gallery/draws.h"
#include "gallery/moves.h"
#include "gallery/palette.h"

GALLERY_CALL(XPoint, (std::uint16_t x, std::uint16_t y), XPoint(x, y, 15))
GALLERY_CALL(ClearMem2, (std::int16_t c, std::int16_t y1, std::int16_t y2), ClearMem2(c, 80 * y1, 80 * y2 - 1))
GALLERY_CALL(ScrollUp, (), ScrollUp(80 * 49, 80 * 48, 80 * 191))
// Written tight, to fit the page's header.
GALLERY_CALL(ScrollDown, (), ScrollDown(80*239-1, 80*240-1, 80*191))
GALLERY_CALL(GetObject, (), GetObject(80 * 48 + 4, 80 * 200, 8, 24))
GALLERY_CALL(PutObject, (std::uint16_t dest), PutObject(80 * 400, dest, 8, 24))
GALLERY_CALL(CopyMem, (std::uint16_t dest), CopyMem(80 * 48 + 2, dest, 12, 32))
GALLERY_CALL(GetColor, (std::uint8_t* pal), GetColor(pal))
GALLERY_CALL(SetColor, (std::int16_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b), SetColor(kWheel + i, r, g, b))
GALLERY_CALL(LoadPal, (const char* path, std::int16_t* pal), LoadPal(path, pal))

namespace {

// A disc of exclusive-or pixels in colour 15; drawn twice it is gone again.
void XorDisc(std::int16_t cx, std::int16_t cy, std::int16_t r) {
  for (std::int16_t y = std::int16_t(-r); y <= r; ++y)
    for (std::int16_t x = std::int16_t(-r); x <= r; ++x)
      if (x * x + y * y <= r * r) ShownXPoint(std::uint16_t(cx + x), std::uint16_t(cy + y));
}

// Diagonal bands of the colour wheel, shifted by `phase` rows, on one row of the picture.
void WheelRow(std::int16_t y, std::int16_t phase) {
  for (std::int16_t x = 0; x < 320; ++x) Point(x, y, std::int16_t(kWheel + ((x / 8 + (y + phase) / 4) & 63)));
}

// The latch copies move whole bytes in all four planes: write mode 1, every plane enabled.
void LatchCopies() {
  WriteMode(1);
  MapMask(0x0F);
}

// A sprite of 32 x 24 pixels (8 bytes a row) at (x, y): twelve balls in three colour groups.
void Sprite(std::int16_t x, std::int16_t y) {
  for (std::int16_t j = 0; j < 3; ++j)
    for (std::int16_t i = 0; i < 4; ++i) PutBall(std::int16_t(x + 8 * i), std::int16_t(y + 8 * j), std::int16_t(kRed + j));
}

}  // namespace

void DrawXPoint() {
  Bar256(32, 52, 159, 231, Shade(kBlue, 9));
  Bar256(160, 52, 287, 231, Shade(kOrange, 10));
  // A small disc runs across and takes itself away after each step.
  for (std::int16_t x = 40; x <= 280; x += 16) {
    XorDisc(x, 70, 12);
    Wait(60);
    XorDisc(x, 70, 12);
  }
  // Two discs that overlap: where both went, the picture is as before.
  XorDisc(130, 150, 56);
  XorDisc(190, 150, 56);
}

void DrawClearMem2() {
  for (std::int16_t i = 0; i < 7; ++i) {
    const std::int16_t y = std::int16_t(60 + 26 * i);
    ShownClearMem2(Shade(std::int16_t(kRed + i % 6), 10), y, std::int16_t(y + 20));
    Wait(200);
  }
  // A range is bytes, not rows: this one starts and ends inside a row.
  ClearMem2(15, 80 * 44 + 30, 80 * 54 + 50);
  WriteMode(0);
}

void DrawScrollUp() {
  for (std::int16_t y = 48; y < 240; ++y) WheelRow(y, 0);
  for (std::int16_t step = 1; step <= 120; ++step) {
    LatchCopies();
    ShownScrollUp();
    WriteMode(0);
    WheelRow(239, step);
    Wait(0);
  }
}

void DrawScrollDown() {
  for (std::int16_t y = 48; y < 240; ++y) WheelRow(y, 0);
  for (std::int16_t step = 1; step <= 120; ++step) {
    LatchCopies();
    ShownScrollDown();
    WriteMode(0);
    WheelRow(48, std::int16_t(-step));
    Wait(0);
  }
}

void DrawGetObject() {
  Sprite(16, 48);
  Print256(56, 52, "on the screen", Plain);
  LatchCopies();
  ShownGetObject();
  WriteMode(0);
  Print256(0, 180, "packed, 192 bytes:", Plain);
  Wait(500);
  LatchCopies();
  PutObject(80 * 200, 80 * 110 + 4, 8, 24);
  WriteMode(0);
  Print256(56, 114, "put back with PutObject", Plain);
}

void DrawPutObject() {
  // The sprite is made below the picture and kept there packed.
  Sprite(0, 300);
  LatchCopies();
  GetObject(80 * 300, 80 * 400, 8, 24);
  WriteMode(0);
  static constexpr std::int16_t kHeights[] = {0, 20, 36, 46, 50, 46, 36, 20, 0, 20, 36, 46, 50, 46, 36, 20, 0};
  for (std::int16_t i = 0; i < 17; ++i) {
    const std::int16_t x = std::int16_t(8 + 18 * i), y = std::int16_t(200 - 2 * kHeights[i]);
    LatchCopies();
    ShownPutObject(std::uint16_t(80 * y + x / 4));
    WriteMode(0);
    Wait(90);
  }
}

void DrawCopyMem() {
  // A brick: mortar, then two rows of stones.
  Bar256(8, 48, 55, 79, Shade(kGrey, 9));
  Bar256(9, 49, 54, 63, Shade(kRed, 8));
  Bar256(9, 65, 30, 78, Shade(kRed, 7));
  Bar256(32, 65, 54, 78, Shade(kRed, 9));
  for (std::int16_t r = 0; r < 5; ++r)
    for (std::int16_t c = 0; c < 6; ++c) {
      if (r == 0 && c == 0) continue;
      LatchCopies();
      ShownCopyMem(std::uint16_t(80 * (48 + 36 * r) + 2 + 13 * c));
      WriteMode(0);
      Wait(50);
    }
}

void DrawGetColor() {
  std::uint8_t pal[768];
  ShownGetColor(pal);
  for (std::int16_t i = 0; i < 256; ++i) {
    const std::int16_t x = std::int16_t(48 + i);
    VLine(x, 40, 43, i);
    VLine(x, std::int16_t(108 - pal[3 * i]), 108, Shade(kRed, 12));
    VLine(x, std::int16_t(173 - pal[3 * i + 1]), 173, Shade(kGreen, 12));
    VLine(x, std::int16_t(238 - pal[3 * i + 2]), 238, Shade(kBlue, 13));
  }
  Print256(8, 92, "red", Plain);
  Print256(0, 157, "green", Plain);
  Print256(4, 222, "blue", Plain);
}

void DrawSetColor() {
  for (std::int16_t i = 0; i < 64; ++i) Bar256(std::int16_t(32 + 4 * i), 52, std::int16_t(35 + 4 * i), 231, std::int16_t(kWheel + i));
  for (std::int16_t step = 1; step <= 80; ++step) {
    for (std::int16_t i = 0; i < 64; ++i) {
      const std::uint8_t* from = &GalleryPal[std::size_t(3 * (kWheel + (i + step) % 64))];
      ShownSetColor(i, from[0], from[1], from[2]);
    }
    Wait(50);
  }
}

void DrawLoadPal() {
  for (std::int16_t i = 0; i < 256; ++i) {
    const std::int16_t x = std::int16_t(16 + 18 * (i % 16)), y = std::int16_t(44 + 12 * (i / 16));
    Bar256(x, y, std::int16_t(x + 16), std::int16_t(y + 10), i);
  }
  Wait(1000);
  // The file is one of the gallery's data files, found where the program looks for them.
  const std::string found = pc::find_data_file("sunset.pal", 255);
  std::int16_t pal[768];
  if (ShownLoadPal(found.empty() ? "sunset.pal" : found.c_str(), pal) != 0) {
    Print256(60, 120, "sunset.pal not found", Ember);
    return;
  }
  std::uint8_t bytes[768];
  for (int k = 0; k < 768; ++k) bytes[k] = std::uint8_t(pal[k]);
  SetPal(bytes);
}
