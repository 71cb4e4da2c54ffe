// The show's six colour functions, one for each use of text in the show: bright lines, their
// dim trace, the water reflection and its wipe, the shaded slogan and the ball title.
#pragma once

#include <cstdint>

// Slogan: a random colour of the tick-animated 196-211 for a glyph pixel (o = 1), else the
// light grey edge 127.
std::int16_t func(std::int16_t o, std::int16_t ox, std::int16_t oy);
// A line while it is shown: bright blue 31.
std::int16_t func2(std::int16_t o, std::int16_t ox, std::int16_t oy);
// A line drawn over after its hold: dark blue 18.
std::int16_t func3(std::int16_t o, std::int16_t ox, std::int16_t oy);
// Water reflection: a random colour of the tick-animated 213-227.
std::int16_t func2w(std::int16_t o, std::int16_t ox, std::int16_t oy);
// Wiping the reflection: black.
std::int16_t func3w(std::int16_t o, std::int16_t ox, std::int16_t oy);
// Ball title: colour group 4 (the red ramp), or 1 for an edge pixel.
std::int16_t funcb(std::int16_t o, std::int16_t ox, std::int16_t oy);
