// The show as a program of the run: its name, its main, its arguments and their help, its tune,
// its lines (where the viewer's Page Down and Page Up land), its icon. The program and the
// libretro core start it.
#pragma once

#include "app/session.h"

namespace app {

// The show's words for the keys that are not the viewer's, for every front end that starts it.
inline constexpr char kShowOtherKeys[] = "any other key ends the show at the next stage";

const Program& show_program();

}  // namespace app
