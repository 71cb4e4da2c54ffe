// What a key pressed in the window gives a DOS program: the bytes its getch reads, as the
// BIOS keyboard (an enhanced keyboard, US layout) makes them. A plain key gives its character;
// Shift, Caps Lock and Ctrl change it (Shift+a is 'A', Ctrl+c is 3); keys without a character
// (arrows, function keys, Alt with a key) give two bytes, 0 and the key's code. Shift, Ctrl,
// Alt, the lock keys and the like give nothing alone, nor does a key the PC keyboard does not
// have. Letters follow the layout the window's keyboard has; the other characters are those
// of the US keyboard.
#pragma once

#include <SDL_keycode.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

struct DosKey {
  int length = 0;  // 0, 1 or 2
  std::array<std::uint8_t, 2> bytes{};
};

DosKey dos_key(SDL_Keycode sym, std::uint16_t mod);

// The same for keys typed in a terminal, from the bytes of one read. A terminal sends a key
// without a character as an escape sequence (ESC [ A for the up arrow, with ";5" in it for
// Ctrl) and Alt with a key as ESC and the key; those become the DOS keys, and a sequence for a
// key the PC lacks gives nothing. An ESC that ends the bytes is the Escape key. Backspace
// (DEL) and Enter (LF once the terminal has turned CR into it) give their DOS bytes, 8 and CR.
std::vector<std::uint8_t> dos_keys_from_terminal(std::string_view typed);

}  // namespace host
