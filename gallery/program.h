// The gallery as a program of the run, for every front end that starts it (its own program, the
// libretro core).
#pragma once

#include <glimo/app/session.h>

const app::Program& gallery_program();
