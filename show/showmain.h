// The show driver's entry: the command line, the music set-up, then the show itself.
#pragma once

#include "show/startup.h"

// Never returns: every path ends in pc::exit.
[[noreturn]] void showmain(int argc, char** argv);

// The show after the music set-up: display set-up, title, intro, the stage loop and its ends.
// `s` holds the set-up values that stage 8 starts the tune again with.
[[noreturn]] void RunShow(StartUp& s);

// The intro: installs the tick handler and shows the intro lines; a key ends it early (the
// handler is then removed and the key left waiting).
void Dorp1();
