// A composed frame as the monitor shows it: 480 scan lines of 320 DAC indices, and the colour
// each index stands for. Outputs (window, PNG, video file, terminal) expand it themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc::vga {

inline constexpr int kWidth = 320;   // pixels of a composed frame
inline constexpr int kHeight = 480;  // scan lines of a composed frame

struct Frame {
  // The DAC entry each dot shows, PEL mask and colour plane enable already applied.
  std::array<std::uint8_t, std::size_t(kWidth) * kHeight> pixels{};
  // 0x00RRGGBB of each DAC entry, each 6-bit component v widened to (v << 2) | (v >> 4).
  std::array<std::uint32_t, 256> palette{};
  // Scan lines 0 to shown_lines - 1 show their pixels; the lines below are black (past the
  // vertical display end; all of them in text mode or while the palette is being loaded). Their
  // pixels are 0.
  int shown_lines = 0;

  std::uint32_t rgb(int x, int y) const { return y < shown_lines ? palette[pixels[std::size_t(y) * kWidth + x]] : 0; }
  // The whole picture as 0x00RRGGBB, kWidth * kHeight values.
  void to_rgb(std::uint32_t* out) const {
    const std::size_t shown = std::size_t(shown_lines) * kWidth;
    for (std::size_t i = 0; i < shown; ++i) out[i] = palette[pixels[i]];
    for (std::size_t i = shown; i < pixels.size(); ++i) out[i] = 0;
  }

  bool operator==(const Frame&) const = default;
};

}  // namespace pc::vga
