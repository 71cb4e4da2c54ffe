// The colour functions the gallery's pages draw their text with (o, ox, oy as the text styles
// pass them), each on the gallery's palette.
#pragma once

#include <cstdint>

std::int16_t Heading(std::int16_t o, std::int16_t ox, std::int16_t oy);  // yellow, lighter at the top
std::int16_t Plain(std::int16_t o, std::int16_t ox, std::int16_t oy);    // light grey
std::int16_t Rainbow(std::int16_t o, std::int16_t ox, std::int16_t oy);  // the wheel, by column and row
std::int16_t Sky(std::int16_t o, std::int16_t ox, std::int16_t oy);      // the blue ramp, by row
std::int16_t Ember(std::int16_t o, std::int16_t ox, std::int16_t oy);    // red glyph, yellow edge
std::int16_t Speckle(std::int16_t o, std::int16_t ox, std::int16_t oy);  // a random green shade
std::int16_t Balls(std::int16_t o, std::int16_t ox, std::int16_t oy);    // a shade group by row
