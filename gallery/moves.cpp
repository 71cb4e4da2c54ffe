// The gallery's keys as moves between pages.
#include "gallery/moves.h"

#include <algorithm>

#include <glimo/pc/dos.h>
#include <glimo/pc/program.h>

namespace {

int Shown = 0;  // the page shown
int Count = 0;  // the pages there are
int To = 0;     // where the keys read so far lead

const pc::ResetAtLoad kReset{[] { Shown = To = Count = 0; }};

// The longest stretch of a page's pause between two looks at the keys.
constexpr std::int32_t kSliceMs = 10;

// One key's move from page `to`. Keys without a character come as 0 and their scan code.
int Move(int to, int key) {
  if (key == 0) {
    switch (pc::getch()) {
      case 0x51: case 0x4D: case 0x50: return std::min(to + 1, Count);  // Page Down, Right, Down
      case 0x49: case 0x4B: case 0x48: return std::max(to - 1, 0);           // Page Up, Left, Up
      case 0x47: return 0;                                                   // Home
      case 0x4F: return Count - 1;                                      // End
      default: return to;
    }
  }
  switch (key) {
    case ' ': case '\r': case 'n': return std::min(to + 1, Count);
    case 8: case 'p': return std::max(to - 1, 0);
    case 27: case 'q': return Count;
    default: return to;
  }
}

}  // namespace

void StartMoves(int k, int count) {
  Shown = To = k;
  Count = count;
}

bool TakeKeys() {
  // Past the last page (Escape, q) nothing after it counts.
  while (To < Count && pc::kbhit()) To = Move(To, pc::getch());
  return To != Shown;
}

int MovedTo() { return To; }

void Wait(std::int32_t ms) {
  for (;;) {
    if (TakeKeys()) throw PageLeft{};
    if (ms <= 0) return;
    const std::int32_t slice = std::min(ms, kSliceMs);
    pc::delay(unsigned(slice));
    ms -= slice;
  }
}
