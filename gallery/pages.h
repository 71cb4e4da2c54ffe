// The gallery's pages, one for each routine of the drawing library, in the order shown: what
// a page is (its routine's name and call, its mode, its time, what draws its result) and how one
// is put on the screen.
#pragma once

#include <cstdint>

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

// Sets page k's mode and palette, clears it, draws its header and then its result.
void ShowPage(int k);
