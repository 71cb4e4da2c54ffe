// The gallery's pages in the order shown, and what every page has: its mode, its palette, the
// routine's name and call on top, a rule under them.
#include <cstdio>
#include <cstring>

#include <glimo/add2/shapes.h>
#include <glimo/add2/text.h>
#include <glimo/add2/vgamax.h>
#include <glimo/pc/dos.h>

#include "gallery/colours.h"
#include "gallery/draws.h"
#include "gallery/pages.h"
#include "gallery/palette.h"

// An entry's index is its page number less one, and the order is also the timetable: PageStartMs
// adds up the seconds of the entries before a page. PutBall, at index 4, follows four pages of 4
// seconds, so it begins at 16000 ms and its sign reads "page 5 of 39". Inserting an entry or
// changing its seconds moves the start of the pages after it. The fields are filled by position,
// in the order Page declares them; `also` may be left out and is then the empty string.
const Page kPages[] = {
    // Text styles.
    {"Print256 / Char256", Print256Call,
     "Upright text, 8 pixels a character; every lit glyph pixel asks the colour function for its colour.",
     PageMode::rows240, 4, DrawPrint256},
    {"WPrint256 / WChar256", WPrint256Call,
     "Upside-down characters that mirror a line drawn above them: WPrint256 draws positions 4 to 6 of "
     "a string, WChar256 any one character.",
     PageMode::rows240, 4, DrawWPrint256},
    {"SPrint256 / SChar256", SPrint256Call,
     "Shaded text: each glyph pixel a 2 x 2 block, a one-pixel edge around the glyph (o = 0) and "
     "the inner corners of diagonal strokes filled (o = 1).",
     PageMode::rows240, 4, DrawSPrint256},
    {"BPrint256 / BChar256", BPrint256Call,
     "Ball text: one shaded ball for every lit glyph pixel, 64 pixels a character; the colour "
     "function picks the group of 16 shades of each ball.",
     PageMode::rows240, 4, DrawBPrint256},
    {"PutBall", PutBallCall,
     "One shaded ball of 45 pixels in an 8 x 8 cell, coloured 16 * group + shade.",
     PageMode::rows240, 3, DrawPutBall},
    {"ScPrint256 / ScChar256", ScPrint256Call,
     "One glyph row of every character of a string on one pixel row, so a caller lays out text "
     "row by row: here each row three times, for tall letters.",
     PageMode::rows240, 4, DrawScPrint256},
    {"Print3D256 / Char3D256", Print3D256Call,
     "Raised text: the glyph, and one pixel up and to the left of it an edge in a second colour "
     "(o = 0).",
     PageMode::rows240, 4, DrawPrint3D256},
    {"SpPrint", SpPrintCall,
     "Scatter text: the shaded characters revealed pixel by pixel in a shuffled order of their "
     "cells, every character the same cell at once.",
     PageMode::rows240, 5, DrawSpPrint},
    {"SpChar", SpCharCall,
     "One pixel (wo, 0 to 3) of one cell of a shaded character: after pass 0, 1, 2 and 3 of every "
     "cell, left to right.",
     PageMode::rows240, 4, DrawSpChar},
    {"SpPrintD", SpPrintDCall,
     "Fills the area of a number of shaded characters with one colour in a shuffled order, the "
     "dissolve that wipes scatter text.",
     PageMode::rows240, 4, DrawSpPrintD},
    {"LoadFont", LoadFontCall,
     "Reads a character set of 256 glyphs of 16 rows from its file; made current, every text "
     "style draws with it.",
     PageMode::rows240, 4, DrawLoadFont},
    // Pixels, fills, copies and the palette.
    {"XPoint", XPointCall,
     "Exclusive-or of a colour into one pixel; the same call again puts the pixel back.",
     PageMode::rows240, 4, DrawXPoint},
    {"ClearMem2", ClearMem2Call,
     "Fills a range of bytes of all four planes with one colour, four pixels a byte, through the "
     "latches.",
     PageMode::rows240, 4, DrawClearMem2},
    {"ScrollUp", ScrollUpCall,
     "Waits for the vertical retrace, then copies bytes upward in video memory: a row at a time, "
     "the picture scrolls up.",
     PageMode::rows240, 5, DrawScrollUp},
    {"ScrollDown", ScrollDownCall,
     "The same copy from the last byte down: the picture scrolls down.",
     PageMode::rows240, 5, DrawScrollDown},
    {"GetObject", GetObjectCall,
     "Copies a screen rectangle into a packed block (here left in view, as a strip of bytes).",
     PageMode::rows240, 4, DrawGetObject},
    {"PutObject", PutObjectCall,
     "Copies a packed block to a screen rectangle: a sprite stamped across the screen.",
     PageMode::rows240, 4, DrawPutObject},
    {"CopyMem", CopyMemCall,
     "Copies one screen rectangle to another, 4 pixels a byte: one tile made into a wall.",
     PageMode::rows240, 4, DrawCopyMem},
    {"GetColor", GetColorCall,
     "Reads all 256 DAC entries back: here red, green and blue of every entry as three graphs.",
     PageMode::rows240, 4, DrawGetColor},
    {"SetColor", SetColorCall,
     "Sets one DAC entry: the wheel's 64 entries turned round, the bars' colours cycling.",
     PageMode::rows240, 5, DrawSetColor},
    {"LoadPal", LoadPalCall,
     "Reads a palette file of 768 bytes; loaded with SetPal, the 256 swatches take its colours.",
     PageMode::rows240, 4, DrawLoadPal},
    // Lines and boxes.
    {"HLine", HLineCall,
     "A horizontal run of whole bytes, 4 pixels each, in all planes: x1 and x2 are rounded down "
     "to a multiple of 4, the byte of x2 left out.",
     PageMode::rows240, 3, DrawHLine},
    {"VLine", VLineCall, "A vertical line in one column.", PageMode::rows240, 3, DrawVLine},
    {"Line256", Line256Call,
     "A line by exclusive-or, so drawing it again removes it: a line sweeps round, crossings "
     "change colour.",
     PageMode::rows240, 5, DrawLine256},
    {"Box256", Box256Call, "A rectangle outline in one colour.", PageMode::rows240, 3,
     DrawBox256},
    {"SBox256", SBox256Call,
     "A rectangle outline, top and left in one colour, bottom and right in another: raised and "
     "sunken buttons.",
     PageMode::rows240, 3, DrawSBox256},
    {"Box3D256", Box3D256Call, "The same picture as SBox256: frames nested in frames.",
     PageMode::rows240, 3, DrawBox3D256},
    {"Box3D480", Box3D480Call,
     "An outline two rows thick for the 480-row picture, each pixel its edge colour or the next at "
     "random.",
     PageMode::rows480, 3, DrawBox3D480},
    {"Bar256", Bar256Call, "A filled rectangle, pixel by pixel: a bar chart.",
     PageMode::rows240, 3, DrawBar256},
    {"NBox256", NBox256Call,
     "In the BIOS's linear mode: an outline whose top and bottom ramp from c1 up to c2 and back.",
     PageMode::linear, 3, DrawNBox256},
    {"MBox", MBoxCall,
     "In the linear mode: a framed 64-pixel bar of dd rows in 15 bands sc to sc + 14.",
     PageMode::linear, 3, DrawMBox},
    {"LBox", LBoxCall,
     "In the linear mode: a framed 64-pixel bar of dd rows in the colours sc to sc + 63.",
     PageMode::linear, 3, DrawLBox},
    // Polygons and vector objects.
    {"SPoly256", SPoly256Call,
     "Fills a polygon in one colour, clipped to the screen, and counts its pixels in AreaPoly.",
     PageMode::rows240, 4, DrawSPoly256},
    {"PPoly256", PPoly256Call,
     "Fills a polygon with a repeating pattern of colours, fixed to the screen.",
     PageMode::rows240, 4, DrawPPoly256},
    {"TransPoly", TransPolyCall,
     "Moves every point of a polygon by an offset: one triangle, filled again after each move.",
     PageMode::rows240, 4, DrawTransPoly},
    {"InitVector/AddSPoly/PutVector", VectorCall,
     "A drawing kept as data, polygons and lines in the order added, drawn again on demand: a "
     "cube turning, made afresh for each frame; AddLine adds a line, FreeVector gives the record's "
     "storage back.",
     PageMode::rows240, 6, DrawVector, "AddLine FreeVector"},
    // Ball dissolves.
    {"pts / APoint", APointCall,
     "pts gives the shade 0 to 63 of a ball in a block of 64 x 128 pixels; APoint plots one pixel.",
     PageMode::rows480, 3, DrawAPoint},
    {"BallIn", BallInCall,
     "A shaded ball appears in its block, pixel by pixel in a random order of 256 cells.",
     PageMode::rows480, 4, DrawBallIn},
    {"BallOut", BallOutCall,
     "The block painted over in one colour in the same kind of random order: the ball dissolves.",
     PageMode::rows480, 4, DrawBallOut},
};
// Taken here because the array's size is known only where its initializer stands; pages.h declares
// kPages without a bound, so sizeof would not compile in the other files. The count follows the
// table by itself.
const int kPageCount = int(sizeof kPages / sizeof kPages[0]);

namespace {

// Text in the BIOS's linear mode, which has no text style of the library: lit glyph pixels of
// the current character set written one byte each, 320 bytes a row.
void LinearPrint(std::int16_t x1, std::int16_t y1, const char* str, std::int16_t c) {
  // Nothing clips or wraps the string. From x1 = 0 the 40th character would put its last column at
  // x = 320, which is the first pixel of the next row, so 39 characters fit.
  for (std::size_t a = 0; str[a]; ++a)
    for (std::int16_t cy = 0; cy < YFont; ++cy) {
      // A glyph is YFont bytes, one a row, in order of character code: with YFont at 16, row 3 of
      // 'A' (65) lies 65 * 16 + 3 = 1043 bytes past CharOff. The cast to uint8_t keeps codes above
      // 127 from becoming negative offsets where char is signed.
      const std::uint8_t row = CharAdd[std::uint16_t(CharOff + std::uint8_t(str[a]) * YFont + cy)];
      // Bit 0 is the rightmost pixel: bit 7 lands at x1 + 8a + 1 and bit 0 at x1 + 8a + 8, so a
      // character covers the columns 1 to 8 after its start. The segment carries the row, 20
      // paragraphs of 16 bytes making 320, and the offset is the column alone. Unlit pixels are
      // not written, so the background stays.
      for (std::int16_t cx = 0; cx < 8; ++cx)
        if ((row >> cx) & 1)
          pc::pokeb(std::uint16_t(0xA000 + 20 * (y1 + cy)), std::uint16_t(x1 + 8 * a + 8 - cx), std::uint8_t(c));
    }
}

// Draws with whatever mode, palette and character set are current, so ShowPage must have set all
// three. The linear mode has a path of its own, writing bytes straight to video memory; the other
// two share the library's routines, with the vertical positions doubled for 480 rows.
void Header(int k) {
  const Page& p = kPages[k];
  char number[16];
  std::snprintf(number, sizeof number, "%d/%d", k + 1, kPageCount);
  // Starts the number so that it ends at the right edge: "5/39" has 4 characters and starts at
  // 287, and LinearPrint's one-column shift then puts its pixels in columns 288 to 319.
  const auto right = std::int16_t(319 - 8 * std::int16_t(std::strlen(number)));
  if (p.mode == PageMode::linear) {
    LinearPrint(0, 0, p.name, Shade(kYellow, 13));
    LinearPrint(right, 0, number, Shade(kGrey, 8));
    LinearPrint(0, 18, p.call, Shade(kGrey, 12));
    // The rule is row 36: 20 * 36 = 720 paragraphs past 0xA000, with x running over the row's 320
    // bytes.
    for (std::int16_t x = 0; x < 320; ++x) pc::pokeb(std::uint16_t(0xA000 + 20 * 36), std::uint16_t(x), std::uint8_t(Shade(kGrey, 6)));
    return;
  }
  // In 480 rows each glyph row is drawn twice, so the text keeps its shape.
  const std::int16_t tall = p.mode == PageMode::rows480 ? 2 : 1;
  // With tall = 2, glyph row ln goes to the rows y + 2 * ln and the one below: for the call line
  // at y = 36, glyph row 5 fills rows 46 and 47.
  auto print = [tall](std::int16_t x, std::int16_t y, const char* str, ColorFunc gcol) {
    if (tall == 1) return Print256(x, y, str, gcol);
    for (std::int16_t ln = 0; ln < YFont; ++ln)
      for (std::int16_t rep = 0; rep < tall; ++rep) ScPrint256(x, std::int16_t(y + tall * ln + rep), str, gcol, ln);
  };
  print(0, 0, p.name, Heading);
  print(right, 0, number, Plain);
  print(0, std::int16_t(18 * tall), p.call, Plain);
  // The end, 320, is left out by HLine, so the rule spans columns 0 to 319. It lies on row 36 or,
  // in 480 rows, row 72.
  HLine(std::int16_t(36 * tall), 0, 320, Shade(kGrey, 6));
}

}  // namespace

// Sets everything up afresh, so a page does not depend on the one before, even if that one was
// broken off halfway. k must be an index into kPages: MovedTo() can also return the count of
// pages, which means the end and has no entry here.
void ShowPage(int k) {
  const Page& p = kPages[k];
  if (p.mode == PageMode::linear) {
    pc::Regs r;
    // Function 0 of int 10h in the high byte, mode 13h in the low one: 320 x 200 in 256 colours,
    // one byte a pixel.
    r.ax = 0x0013;
    pc::int10h(r);
  } else {
    VGAMax();
    // The 480-row pages skip this and keep the rows as VGAMax leaves them.
    if (p.mode == PageMode::rows240) Line240();
    ClearMem(0, -1);
    WriteMode(0);
  }
  // Must follow the mode set, since the BIOS loads its default colours when it changes mode. It
  // also undoes what pages such as SetColor and LoadPal did to the DAC.
  SetPal(GalleryPal.data());
  // Chosen again for each page because the LoadFont page makes another set current, and before
  // Header, whose text is drawn from the current set.
  GetCharSet(6, 16);
  // Shared with the library, so it is put back to 0 before any text is drawn, and a value left by
  // an earlier page does not carry over.
  SOFF = 0;
  Header(k);
  // Returns when the page's drawing and animation are done. A PageLeft thrown by Wait inside it is
  // not caught here and passes on to the caller.
  p.draw();
}
