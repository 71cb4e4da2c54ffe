// The show's built-in palette: 256 DAC entries of red, green and blue, 6 bits each, loaded once
// with SetPal right after the mode is set.
#pragma once

#include <cstdint>

extern const std::uint8_t (&Palette1)[768];
