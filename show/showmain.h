// The show driver's entry: the command line, the music set-up, then the show itself.
#pragma once

// Never returns: every path ends in pc::exit.
[[noreturn]] void showmain(int argc, char** argv);
