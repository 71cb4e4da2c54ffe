// The window's icon: the show's own ball letter G, drawn by the drawing library on the modelled
// PC and taken from its picture.
#pragma once

#include <cstdint>
#include <vector>

#include "app/session.h"

namespace app {

// kIconSize x kIconSize pixels, 0xAARRGGBB, transparent where no ball is. It loads the program
// afresh to draw: call it before the run's own load (as the run calls a program's icon).
std::vector<std::uint32_t> ball_letter_icon();
// The same letter in size x size pixels, each sampled from the picture (the desktop's icons).
std::vector<std::uint32_t> ball_letter_icon(int size);

}  // namespace app
