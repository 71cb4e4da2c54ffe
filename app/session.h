// One run of a program on the modelled PC with the whole command line and host: the window or
// the terminal's picture, real or virtual time, screenshots, scripted keys, the sound file, the
// video file, the port trace, a live start part way in and the viewer's keys. The show starts
// through it, and so can any other program written for the machine.
#pragma once

#include "program.h"

namespace app {

// Parses the command line, runs the program with everything it asks for and returns the
// process's exit code.
int run(int argc, char** argv, const Program& program);

}  // namespace app
