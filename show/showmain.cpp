// The show's main: start-up first, then the show.
#include "show/showmain.h"

#include "modkit/modkit.h"
#include "pc/dos.h"
#include "show/startup.h"

[[noreturn]] void showmain(int argc, char** argv) {
  StartUp s;
  StartMusic(argc, argv, s);
  // Until the show itself is here: the tune plays until a key is pressed.
  pc::getch();
  modstop();
  pc::exit(0);
}
