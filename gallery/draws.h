// What the gallery's pages draw under their header, one function a page.
#pragma once

#include <cstdint>

// The first row of a page's result: rows above it hold the routine's name and call (twice as
// many rows in the 480-row mode).
constexpr std::int16_t kTop = 40;

// The call a page shows under its name is written once, where the page makes it:
//   GALLERY_CALL(SpPrint, (), SpPrint(24, 64, "Scatter", Paced))
// defines SpPrintCall, the text "SpPrint(24, 64, \"Scatter\", Paced)" that the page's header and
// the guide show, and ShownSpPrint(), which makes that call; the parameters in the parentheses
// are the values a page passes in (`(std::uint16_t x, std::uint16_t y)`, then ShownXPoint(x, y)).
// A caption is 40 characters at most, the width of the header.
#define GALLERY_CALL(page, params, ...)    \
  extern const char page##Call[];           \
  const char page##Call[] = #__VA_ARGS__;   \
  static auto Shown##page params { return __VA_ARGS__; }

// A page's draw function and the text of its shown call.
#define GALLERY_PAGE(page) \
  void Draw##page();       \
  extern const char page##Call[];

// Pixels, fills, copies and the palette.
GALLERY_PAGE(XPoint)
GALLERY_PAGE(ClearMem2)
GALLERY_PAGE(ScrollUp)
GALLERY_PAGE(ScrollDown)
GALLERY_PAGE(PutObject)
GALLERY_PAGE(GetObject)
GALLERY_PAGE(CopyMem)
GALLERY_PAGE(GetColor)
GALLERY_PAGE(SetColor)
GALLERY_PAGE(LoadPal)

// Text styles.
GALLERY_PAGE(Print256)
GALLERY_PAGE(WPrint256)
GALLERY_PAGE(SPrint256)
GALLERY_PAGE(BPrint256)
GALLERY_PAGE(PutBall)
GALLERY_PAGE(ScPrint256)
GALLERY_PAGE(Print3D256)
GALLERY_PAGE(SpPrint)
GALLERY_PAGE(SpChar)
GALLERY_PAGE(SpPrintD)
GALLERY_PAGE(LoadFont)

// Lines, boxes, polygons, vector objects and the ball dissolves.
GALLERY_PAGE(HLine)
GALLERY_PAGE(VLine)
GALLERY_PAGE(Line256)
GALLERY_PAGE(Box256)
GALLERY_PAGE(SBox256)
GALLERY_PAGE(Box3D256)
GALLERY_PAGE(Box3D480)
GALLERY_PAGE(Bar256)
GALLERY_PAGE(NBox256)
GALLERY_PAGE(MBox)
GALLERY_PAGE(LBox)
GALLERY_PAGE(SPoly256)
GALLERY_PAGE(PPoly256)
GALLERY_PAGE(TransPoly)
GALLERY_PAGE(Vector)
GALLERY_PAGE(APoint)
GALLERY_PAGE(BallIn)
GALLERY_PAGE(BallOut)
