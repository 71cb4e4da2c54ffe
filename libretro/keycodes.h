// A key of the frontend's keyboard (a retro_key and its modifiers) as the PC key it is, and as
// the viewer's key table names it.
#pragma once

#include <cstdint>
#include <string>

#include "host/dos_keys.h"

namespace libretro {

host::Key pc_key(unsigned keycode);
unsigned pc_mods(std::uint16_t modifiers);
// The key's name in the viewer's table ("PageDown", "p", "F1"); empty for a key it cannot hold.
std::string viewer_name(unsigned keycode);

}  // namespace libretro
