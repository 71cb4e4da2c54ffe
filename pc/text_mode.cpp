// Leaving graphics for text mode: the runtime sets it through the video BIOS.
#include "pc/dos.h"

namespace pc {

void textmode(int mode) {
  Regs r;
  r.ax = std::uint16_t(mode & 0xFF);
  int10h(r);
}

}  // namespace pc
