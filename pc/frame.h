// A composed frame as the monitor shows it: 480 scan lines of 320 DAC indices, and the colour
// each index stands for. Outputs (window, PNG, video file, terminal) expand it themselves.
#pragma once

#include <array>
#include <cstdint>

#include "pc/vga.h"

namespace pc::vga {

struct Frame {
  // The DAC entry each dot shows, PEL mask and colour plane enable already applied.
  std::array<std::uint8_t, std::size_t(kWidth) * kHeight> pixels{};
  // 0x00RRGGBB of each DAC entry, each 6-bit component v widened to (v << 2) | (v >> 4).
  std::array<std::uint32_t, 256> palette{};

  std::uint32_t rgb(int x, int y) const { return palette[pixels[std::size_t(y) * kWidth + x]]; }
  // The whole picture as 0x00RRGGBB, kWidth * kHeight values.
  void to_rgb(std::uint32_t* out) const {
    for (std::size_t i = 0; i < pixels.size(); ++i) out[i] = palette[pixels[i]];
  }
};

}  // namespace pc::vga
