// The one scaler of the picture: every output (window, video file, PNG, terminal images, web
// canvas) shows the 320 x 480 frame through it at 4:3 (640 x 480 as the base, each pixel two
// dots wide), every dot the frame pixel under its centre, so each pixel stays a sharp block.
// The picture fills its target, or lies in it as large as it fits (letterboxed), or at whole
// multiples of 640 x 480 only. Used by the video module too, which links it on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "pc/frame.h"

namespace host {

// Where the picture lies in the target, in dots.
struct Placement {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Placement&) const = default;
};

enum class Fit {
  fill,             // the whole target, whatever its shape (a video file of the size asked for)
  letterbox,        // the largest 4:3 rectangle that fits, centred
  whole_multiples,  // the largest whole multiple of 640 x 480 (at least one: cut by the edges)
};

// The picture's place in a target of `width` x `height` dots.
Placement place_picture(int width, int height, Fit fit);

// Draws frames into a target of 8-, 16- or 32-bit pixels that keeps what was drawn last.
class Scaler {
 public:
  // A target of `width` x `height` dots.
  void resize(int width, int height, Fit fit);
  const Placement& placement() const { return place_; }

  // Draws `frame` in colours already in the target's format (`colours` by DAC entry, `black` for
  // the lines past frame.shown_lines). With `since` (the serial of the frame the target shows,
  // see pc::vga::FrameTaker) only the target lines whose scan line changed after it are drawn.
  // Returns the target lines written, [first, last); first == last when none.
  template <typename Pixel>
  std::pair<int, int> draw(const pc::vga::Frame& frame, const Pixel* colours, Pixel black, void* target,
                           std::size_t pitch, std::optional<std::uint64_t> since = std::nullopt) const;

 private:
  Placement place_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint16_t> source_x_;  // by dot of the placement: the frame column under it
  std::vector<std::uint16_t> source_y_;  // by line of the placement: the frame scan line under it
};

}  // namespace host
