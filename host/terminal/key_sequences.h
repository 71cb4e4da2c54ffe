// Keys typed in a terminal as the DOS keys they are (host/dos_keys.h), from the bytes of one read.
// A terminal sends a key without a character as an escape sequence (ESC [ A for the up arrow,
// with ";5" in it for Ctrl) and Alt with a key as ESC and the key; those become the DOS keys,
// and a sequence for a key the PC lacks gives nothing. An ESC that ends the bytes is the Escape
// key. Backspace (DEL) and Enter (LF once the terminal has turned CR into it) give their DOS
// bytes, 8 and CR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

std::vector<std::uint8_t> dos_keys_from_terminal(std::string_view typed);

// The name the viewer's key table (host/viewer_key_table.h) gives a DOS key, whatever Shift, Ctrl or
// Alt made of it: "F1" for 0 and 59, 84, 94 or 104; "PageDown"; a character for itself ("p").
// `extended` is the second byte of a two-byte key, else `c` the one byte. Empty: no such name.
std::string viewer_name(std::uint8_t c, int extended = -1);

}  // namespace host
