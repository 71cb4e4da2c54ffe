// The gallery: one page for each routine of the drawing library, its name and call drawn above
// what it draws. The pages are timed steps of the program, so a screenshot at a page's time,
// or a seek to it, always finds the same picture; keys move between pages as well.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// How a page sets the adapter up: the unchained mode with 240 rows (each row on two scan
// lines) or with 480, or the BIOS's linear 320 x 200 mode for the routines that address it.
enum class PageMode { rows240, rows480, linear };

struct Page {
  const char* name;   // the routines the page shows
  const char* call;   // the call, as drawn under the name
  const char* about;  // what the routine draws, one sentence
  PageMode mode;
  std::int16_t seconds;  // how long the page stays when no key moves on
  void (*draw)();        // draws the result under the header, animation included
  const char* also = "";  // further routines the page uses and the guide documents with it
};

extern const Page kPages[];
extern const int kPageCount;

// The first row of a page's result: rows above it hold the routine's name and call (twice as
// many rows in the 480-row mode).
constexpr std::int16_t kTop = 40;

// The gallery's own palette (see gallery/palette.cpp): 0-15 plain colours, 16 groups of 16
// shades from 16 on (grey, red, orange, yellow, green, cyan, blue), a blue ramp at 128-191 and
// a colour wheel at 192-255.
extern const std::array<std::uint8_t, 768> GalleryPal;
enum : std::int16_t {
  kGrey = 1, kRed = 2, kOrange = 3, kYellow = 4, kGreen = 5, kCyan = 6, kBlue = 7,  // shade groups
  kRamp = 128,   // 64 steps, dark blue to white
  kWheel = 192,  // 64 hues
};
// Entry s (0-15, dark to light) of shade group g.
constexpr std::int16_t Shade(std::int16_t g, std::int16_t s) { return std::int16_t(16 * g + s); }

// Sets page k's mode and palette, clears it, draws its header and then its result.
void ShowPage(int k);

// When page k begins, in milliseconds from the gallery's start, if no key moves the pages on;
// k = kPageCount gives the end of the last page. The gallery counts the time in timer ticks, so
// a page begins up to one tick (55 ms) after this.
std::int32_t PageStartMs(int k);
// The same in nanoseconds for every page: the steps a viewer's seek lands on.
const std::vector<std::int64_t>& PageStartsNs();
// The viewer's sign for the page shown at t_ns on the gallery's clock: "page 5 of 39 - PutBall".
std::string PageSign(std::int64_t t_ns);

[[noreturn]] void gallerymain(int argc, char** argv);
