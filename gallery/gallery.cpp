// The gallery's main: the pages one after another, each for its time, with a tick handler of
// its own counting the time; keys move on and back (gallery/moves.cpp), cutting a page's
// drawing short. After the last page the display returns to text mode and the program ends.
#include "gallery/gallery.h"

#include <cstdio>

#include <glimo/add2/shapes.h>
#include <glimo/add2/text.h>
#include <glimo/add2/vgamax.h>
#include <glimo/pc/dos.h>
#include <glimo/pc/program.h>

#include "gallery/moves.h"
#include "gallery/page_times.h"
#include "gallery/pages.h"

namespace {

std::int32_t Ticks = 0;
pc::InterruptHandler OldTick = nullptr;

const pc::ResetAtLoad kReset{[] {
  Ticks = 0;
  OldTick = nullptr;
}};

void Tick() { ++Ticks; }

// Milliseconds as timer ticks of 65536 / 1193182 s, rounded up.
std::int32_t MsToTicks(std::int32_t ms) {
  return std::int32_t((std::int64_t(ms) * 1193182 + 65536000 - 1) / 65536000);
}

}  // namespace

[[noreturn]] void gallerymain(int, char**) {
  OldTick = pc::getvect(0x1C);
  pc::setvect(0x1C, Tick);
  // Ticks at which the shown page ends: its scheduled end, or later when keys moved the pages
  // (the schedule then runs on from the moment of the key).
  std::int32_t shift = 0;
  int k = 0;
  while (k < kPageCount) {
    StartMoves(k, kPageCount);
    const std::int32_t end = MsToTicks(PageStartMs(k + 1)) + shift;
    bool moved = false;
    try {
      ShowPage(k);
      while (Ticks < end && !(moved = TakeKeys())) pc::delay(10);
    } catch (const PageLeft&) {
      moved = true;
    }
    const int to = moved ? MovedTo() : k + 1;
    if (to < kPageCount) shift = Ticks - MsToTicks(PageStartMs(to));
    k = to;
  }
  pc::setvect(0x1C, OldTick);
  pc::textmode(2);
  std::printf("The gallery has shown its %d pages.\n", kPageCount);
  std::fflush(stdout);
  pc::exit(0);
}
