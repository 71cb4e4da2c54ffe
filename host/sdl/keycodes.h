// A key pressed in an SDL window (or page) as the PC key it is (host/dos_keys.h). Letters follow
// the layout the window's keyboard has; the other characters are those of the US keyboard.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

#include "host/dos_keys.h"

namespace host {

DosKey dos_key(SDL_Keycode sym, std::uint16_t mod);

}  // namespace host
