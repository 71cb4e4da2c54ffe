// The gallery's main: the pages one after another, each for its time, with a tick handler of
// its own counting the time; keys move on and back. After the last page the display returns
// to text mode and the program ends.
#include "gallery/gallery.h"

#include <cstdio>

#include <glimo/add2/shapes.h>
#include <glimo/add2/text.h>
#include <glimo/add2/vgamax.h>
#include <glimo/pc/dos.h>
#include <glimo/pc/program.h>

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

enum class Move { stay, next, back, first, last, quit };

// A key of the keyboard as a move. Keys without a character come as 0 and their scan code.
Move ReadKey() {
  const int k = pc::getch();
  if (k == 0) {
    switch (pc::getch()) {
      case 0x51: case 0x4D: case 0x50: return Move::next;   // Page Down, Right, Down
      case 0x49: case 0x4B: case 0x48: return Move::back;   // Page Up, Left, Up
      case 0x47: return Move::first;                        // Home
      case 0x4F: return Move::last;                         // End
      default: return Move::stay;
    }
  }
  switch (k) {
    case ' ': case '\r': case 'n': return Move::next;
    case 8: case 'p': return Move::back;
    case 27: case 'q': return Move::quit;
    default: return Move::stay;
  }
}

}  // namespace

std::int32_t PageStartMs(int k) {
  std::int32_t ms = 0;
  for (int j = 0; j < k && j < kPageCount; ++j) ms += 1000 * kPages[j].seconds;
  return ms;
}

[[noreturn]] void gallerymain(int, char**) {
  OldTick = pc::getvect(0x1C);
  pc::setvect(0x1C, Tick);
  // Ticks at which the shown page ends: its scheduled end, or later when keys moved the pages
  // (the schedule then runs on from the moment of the key).
  std::int32_t shift = 0;
  int k = 0;
  while (k < kPageCount) {
    ShowPage(k);
    const std::int32_t end = MsToTicks(PageStartMs(k + 1)) + shift;
    Move move = Move::next;
    while (Ticks < end) {
      if (pc::kbhit()) {
        const Move m = ReadKey();
        if (m != Move::stay) {
          move = m;
          break;
        }
      }
      pc::delay(10);
    }
    int to = k + 1;
    switch (move) {
      case Move::back: to = k > 0 ? k - 1 : 0; break;
      case Move::first: to = 0; break;
      case Move::last: to = kPageCount - 1; break;
      case Move::quit: to = kPageCount; break;
      default: break;
    }
    if (to < kPageCount) shift = Ticks - MsToTicks(PageStartMs(to));
    k = to;
  }
  pc::setvect(0x1C, OldTick);
  pc::textmode(2);
  std::printf("The gallery has shown its %d pages.\n", kPageCount);
  std::fflush(stdout);
  pc::exit(0);
}
