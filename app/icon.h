// The window's icon: the show's own ball letter G, drawn by the drawing library on the modelled
// PC and taken from its picture.
#pragma once

#include <cstdint>
#include <vector>

namespace app {

inline constexpr int kIconSize = 64;

// kIconSize x kIconSize pixels, 0xAARRGGBB, transparent where no ball is. It loads the program
// afresh to draw: call it before the run's own load.
std::vector<std::uint32_t> ball_letter_icon();

}  // namespace app
