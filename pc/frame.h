// A composed frame as the monitor shows it: 480 scan lines of 320 DAC indices, the colour each
// index stands for, whether the adapter is in a graphics mode, and what changed since the
// pictures before. Outputs (window, terminal, PNG, video file, web canvas) take this one shape
// and expand it to their own pixels themselves.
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
  // Attribute mode control bit 0: a graphics mode. In text mode every line is black, and the
  // terminal's own text is what the user reads.
  bool graphics = false;

  // What changed, as FrameTaker finds it once for every output: `serial` numbers the pictures
  // that showed differently from the one before them (rising across every taker, so a new run's
  // come after the last run's), and line_serial[y] is the serial of the last picture in which
  // scan line y did. An output that last showed picture s draws again the lines whose serial is
  // above s. Frames not taken that way keep 0.
  std::uint64_t serial = 0;
  std::array<std::uint64_t, kHeight> line_serial{};

  std::uint32_t rgb(int x, int y) const { return y < shown_lines ? palette[pixels[std::size_t(y) * kWidth + x]] : 0; }
  // The whole picture as 0x00RRGGBB, kWidth * kHeight values.
  void to_rgb(std::uint32_t* out) const {
    const std::size_t shown = std::size_t(shown_lines) * kWidth;
    for (std::size_t i = 0; i < shown; ++i) out[i] = palette[pixels[i]];
    for (std::size_t i = shown; i < pixels.size(); ++i) out[i] = 0;
  }

  // The same picture, whatever the serials say.
  bool operator==(const Frame& o) const {
    return shown_lines == o.shown_lines && graphics == o.graphics && palette == o.palette && pixels == o.pixels;
  }
};

// Marks the scan lines of `next` that show differently from `shown`: other pixels, another
// colour for one of their pixels (the show cycles a few palette entries nearly every frame), or
// shown against black. Returns whether any does.
bool find_changed_lines(const Frame& shown, const Frame& next, std::array<bool, kHeight>& changed);

}  // namespace pc::vga
