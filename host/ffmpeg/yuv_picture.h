// H.264's picture, made from the frame's indices: each entry's Y, U and V (full range, BT.709,
// as the stream is flagged) from a table of the frame's 256 colours, the entries scaled by the
// one scaler, so the picture is dot for dot the window's; each chroma sample of the 4:2:0
// planes is the mean of the 2 x 2 dots it covers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/scaler.h"
#include "pc/frame.h"

namespace host::video {

class YuvPicture {
 public:
  // Pictures of `width` x `height` dots (both even), drawn through `scaler` (resized to them).
  void resize(int width, int height);

  // Writes the Y, U and V planes (with their pitches in bytes).
  void draw(const Scaler& scaler, const pc::vga::Frame& frame, std::uint8_t* const planes[3], const int pitches[3]);

 private:
  static constexpr std::uint16_t kBlack = 256;  // the entry of the lines past the shown ones
  int width_ = 0, height_ = 0;
  std::vector<std::uint16_t> entries_;  // the scaled picture as palette entries
  std::array<std::uint8_t, 257> y_{}, u_{}, v_{};
};

}  // namespace host::video
