// The show as a program of the run: its name, its main, its arguments and their help, its tune,
// its lines (where the viewer's Page Down and Page Up land), its icon. The program and the
// libretro core start it.
#pragma once

#include "app/session.h"

namespace app {

const Program& show_program();

}  // namespace app
