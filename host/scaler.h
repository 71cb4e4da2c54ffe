// Nearest-neighbour scaling of a composed frame into a window's own pixels: the 320 x 480 frame
// shown at 4:3 (640 x 480 as the base, each pixel two dots wide), as large as the window allows,
// centred with black bars (letterboxed), or at whole multiples of 640 x 480 only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "pc/frame.h"

namespace host {

// Where the picture lies in the window, in dots.
struct Placement {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Placement&) const = default;
};

// The picture's place in a window of `width` x `height` dots: the largest 4:3 rectangle that
// fits, centred, or with `integer_scale` the largest whole multiple of 640 x 480 (at least one,
// cut by the window's edges when it is smaller).
Placement place_picture(int width, int height, bool integer_scale);

// Marks the scan lines of `next` that show differently from `shown`: other pixels, another
// colour for one of their pixels (the show cycles a few palette entries nearly every frame), or
// shown against black. Returns whether any does.
bool find_changed_lines(const pc::vga::Frame& shown, const pc::vga::Frame& next,
                        std::array<bool, pc::vga::kHeight>& changed);

// Draws frames into a target of 16- or 32-bit pixels (a window surface) that keeps what was
// drawn last. Each dot shows the frame pixel under its centre.
class Scaler {
 public:
  // A target of `width` x `height` dots: everything is drawn on the next draw.
  void resize(int width, int height, bool integer_scale);
  const Placement& placement() const { return place_; }

  // Draws `frame` in colours already in the target's format (`colours` by DAC entry, `black` for
  // the lines past frame.shown_lines). With `changed` (kHeight flags, as find_changed_lines
  // marks them against the frame drawn last), target lines whose scan line is not marked are
  // left as they are. Returns the target lines written, [first, last); first == last when none.
  template <typename Pixel>
  std::pair<int, int> draw(const pc::vga::Frame& frame, const Pixel* colours, Pixel black, void* target,
                           std::size_t pitch, const bool* changed) const;

 private:
  Placement place_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint16_t> source_x_;  // by dot of the placement: the frame column under it
  std::vector<std::uint16_t> source_y_;  // by line of the placement: the frame scan line under it
};

}  // namespace host
