// Pages of the text styles and of the font file.
#include <cstdint>
#include <cstring>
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

namespace {

// A colour function that paces what it colours: a millisecond for every `PaceEvery`-th pixel,
// so a reveal that would be over at once is seen building up.
std::int16_t PaceEvery = 1, PaceCalls = 0;
std::int16_t Paced(std::int16_t o, std::int16_t ox, std::int16_t oy) {
  if (++PaceCalls >= PaceEvery) {
    PaceCalls = 0;
    Wait(1);
  }
  return Rainbow(o, ox, oy);
}

// Embossed: a dark glyph with a white edge up and to the left of it.
std::int16_t Emboss(std::int16_t o, std::int16_t, std::int16_t) { return o == 1 ? Shade(kGrey, 4) : Shade(kGrey, 15); }

// A character set read from a file is made current by pointing CharAdd at a segment that
// holds it.
std::uint8_t FontSegment[65536];

}  // namespace

GALLERY_CALL(Print256, (const char* line), Print256(8, 48, line, Rainbow))
GALLERY_CALL(WPrint256, (const char* line), WPrint256(8, 72, line, Speckle))
GALLERY_CALL(SPrint256, (), SPrint256(16, 56, "Shaded", Ember))
GALLERY_CALL(BPrint256, (), BPrint256(32, 64, "Ball", Balls))
GALLERY_CALL(PutBall, (std::int16_t x, std::int16_t y, std::int16_t group), PutBall(x, y, group))
GALLERY_CALL(ScPrint256, (std::int16_t y, const char* str, std::int16_t ln), ScPrint256(8, y, str, Sky, ln))
GALLERY_CALL(Print3D256, (const char* line), Print3D256(16, 64, line, Ember))
GALLERY_CALL(SpPrint, (), SpPrint(24, 64, "Scatter", Paced))
GALLERY_CALL(SpChar, (std::int16_t x, std::int16_t cx, std::int16_t cy, std::int16_t wo),
             SpChar(x, 80, 'G', Ember, cx, cy, wo))
GALLERY_CALL(SpPrintD, (std::int16_t x, std::int16_t blue), SpPrintD(x, 120, 1, blue))
GALLERY_CALL(LoadFont, (std::uint8_t* font), LoadFont("fresno.fnt", font))

void DrawPrint256() {
  ShownPrint256("Print256 draws upright text,");
  Print256(8, 66, "8 pixels a character, asking", Sky);
  Print256(8, 84, "a colour function for every pixel.", Speckle);
  for (std::int16_t c = 0; c < 96; ++c)
    Char256(std::int16_t(32 + 8 * (c % 32)), std::int16_t(120 + 20 * (c / 32)), std::int16_t(160 + c), Rainbow);
  Print256(8, 190, "Char256: codes 160 to 255 above.", Plain);
}

void DrawWPrint256() {
  const char* line = "The water's edge";
  Print256(8, 56, line, Sky);
  ShownWPrint256(line);
  Print256(160, 76, "<- WPrint256", Plain);
  const char* word = "Reflection";
  Print256(72, 140, word, Sky);
  for (std::size_t a = 0; a < std::strlen(word); ++a)
    WChar256(std::int16_t(72 + 8 * a), 156, std::uint8_t(word[a]), Speckle);
}

void DrawSPrint256() {
  ShownSPrint256();
  SPrint256(16, 104, "2 x 2 blocks", Rainbow);
  for (std::int16_t c = 0; c < 8; ++c) SChar256(std::int16_t(16 + 36 * c), 160, std::int16_t('A' + c), Sky);
}

void DrawBPrint256() { ShownBPrint256(); }

void DrawPutBall() {
  for (std::int16_t g = kGrey; g <= kBlue; ++g)
    for (std::int16_t i = 0; i < 32; ++i) ShownPutBall(std::int16_t(32 + 8 * i), std::int16_t(52 + 24 * (g - kGrey)), g);
}

void DrawScPrint256() {
  for (std::int16_t ln = 0; ln < 16; ++ln) {
    for (std::int16_t rep = 0; rep < 3; ++rep) ShownScPrint256(std::int16_t(52 + 3 * ln + rep), "TALL LETTERS", ln);
    ScPrint256(8, std::int16_t(120 + 2 * ln), "one row in two", Rainbow, ln);
    ScPrint256(8, std::int16_t(170 + ln), "and as they are", Plain, ln);
    Wait(60);
  }
}

void DrawPrint3D256() {
  Bar256(0, 48, 319, 231, Shade(kGrey, 8));
  ShownPrint3D256("Raised text stands");
  Print3D256(16, 96, "out from the ground;", Emboss);
  Print3D256(16, 128, "the edge is o = 0.", Emboss);
  Print3D256(16, 176, "Print3D256 / Char3D256", Ember);
}

void DrawSpPrint() {
  PaceEvery = 1;
  PaceCalls = 0;
  ShownSpPrint();
  PaceEvery = 4;
  SpPrint(24, 136, "text appears", Ember);
}

void DrawSpChar() {
  static const char* const kLabels[] = {"wo 0", "0 - 1", "0 - 2", "0 - 3"};
  for (std::int16_t p = 0; p < 4; ++p) {
    const std::int16_t x = std::int16_t(24 + 72 * p);
    for (std::int16_t wo = 0; wo <= p; ++wo)
      for (std::int16_t cy = -1; cy < 16; ++cy)
        for (std::int16_t cx = -1; cx < 9; ++cx) ShownSpChar(x, cx, cy, wo);
    Print256(std::int16_t(x - 4), 124, kLabels[p], Plain);
    Wait(300);
  }
}

void DrawSpPrintD() {
  SpPrintD(18, 60, 8, Shade(kBlue, 7));
  SPrint256(18, 120, "Dissolve", Ember);
  Wait(1200);
  // Half the word, one character at a time, each with its own shuffled order.
  for (std::int16_t w = 0; w < 4; ++w) {
    ShownSpPrintD(std::int16_t(18 + 16 * w), Shade(kBlue, 7));
    Wait(150);
  }
}

void DrawLoadFont() {
  // LoadFont ends the program when its file is missing, so the page looks first.
  if (pc::find_data_file("fresno.fnt", 255).empty()) {
    Print256(60, 120, "fresno.fnt not found", Ember);
    return;
  }
  ShownLoadFont(FontSegment);
  CharAdd = FontSegment;
  CharOff = 0;
  YFont = 16;
  Print256(8, 56, "A font of its own,", Rainbow);
  Print256(8, 76, "read from fresno.fnt:", Sky);
  SPrint256(8, 110, "Bold slant", Ember);
  Print3D256(8, 160, "in every text style.", Emboss);
  GetCharSet(6, 16);
  Print256(8, 200, "(and the ROM set again)", Plain);
}
