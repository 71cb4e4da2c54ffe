// The scaler: tables of the frame column and scan line under the centre of each dot, made once
// for a target size, and the drawing loop that copies a line showing the same scan line as the
// one above it.
#include "host/scaler.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace host {

using pc::vga::kHeight;
using pc::vga::kWidth;

namespace {

constexpr int kBaseWidth = 640, kBaseHeight = 480;  // 4:3

// The frame position under the centre of dot `d` of `dots`, for `size` frame positions.
std::uint16_t under_centre(int d, int dots, int size) {
  return std::uint16_t(std::min<std::int64_t>((std::int64_t(2 * d + 1) * size) / (2 * std::int64_t(dots)), size - 1));
}

}  // namespace

Placement place_picture(int width, int height, Fit fit) {
  Placement p;
  if (width <= 0 || height <= 0) return p;
  if (fit == Fit::fill) {
    p.w = width;
    p.h = height;
  } else if (fit == Fit::whole_multiples) {
    const int k = std::max(1, std::min(width / kBaseWidth, height / kBaseHeight));
    p.w = kBaseWidth * k;
    p.h = kBaseHeight * k;
  } else if (std::int64_t(width) * kBaseHeight > std::int64_t(height) * kBaseWidth) {
    p.h = height;  // wider than 4:3: bars left and right
    p.w = int(std::int64_t(height) * kBaseWidth / kBaseHeight);
  } else {
    p.w = width;
    p.h = int(std::int64_t(width) * kBaseHeight / kBaseWidth);
  }
  p.x = (width - p.w) / 2;
  p.y = (height - p.h) / 2;
  return p;
}

void Scaler::resize(int width, int height, Fit fit) {
  width_ = width;
  height_ = height;
  place_ = place_picture(width, height, fit);
  source_x_.resize(std::size_t(place_.w));
  for (int d = 0; d < place_.w; ++d) source_x_[std::size_t(d)] = under_centre(d, place_.w, kWidth);
  source_y_.resize(std::size_t(place_.h));
  for (int d = 0; d < place_.h; ++d) source_y_[std::size_t(d)] = under_centre(d, place_.h, kHeight);
}

template <typename Pixel>
std::pair<int, int> Scaler::draw(const pc::vga::Frame& frame, const Pixel* colours, Pixel black, void* target,
                                 std::size_t pitch, std::optional<std::uint64_t> since) const {
  // The visible part of the placement (a whole-multiple picture may be larger than the target).
  const int x0 = std::max(0, place_.x), x1 = std::min(width_, place_.x + place_.w);
  const int y0 = std::max(0, place_.y), y1 = std::min(height_, place_.y + place_.h);
  int first = y1, last = y1;
  const Pixel* above = nullptr;  // the line just drawn, and the scan line it shows
  int above_source = -1;
  for (int y = y0; y < y1; ++y) {
    const int sy = source_y_[std::size_t(y - place_.y)];
    if (since && frame.line_serial[std::size_t(sy)] <= *since) {
      above = nullptr;
      continue;
    }
    first = std::min(first, y);
    last = y + 1;
    Pixel* line = reinterpret_cast<Pixel*>(static_cast<std::uint8_t*>(target) + std::size_t(y) * pitch);
    const std::uint8_t* source = frame.pixels.data() + std::size_t(sy) * kWidth;
    // Scan lines repeat (each line of mode 13h is shown twice): a line like the one above is
    // copied from it.
    const auto like_above = [&] {
      if (!above) return false;
      if (sy == above_source) return true;
      const bool shown = sy < frame.shown_lines;
      if (shown != (above_source < frame.shown_lines)) return false;
      return !shown || std::memcmp(source, frame.pixels.data() + std::size_t(above_source) * kWidth, kWidth) == 0;
    };
    if (like_above()) {
      std::memcpy(line + x0, above + x0, std::size_t(x1 - x0) * sizeof(Pixel));
    } else if (sy >= frame.shown_lines) {
      std::fill(line + x0, line + x1, black);
    } else {
      const std::uint16_t* sx = source_x_.data() + (x0 - place_.x);
      for (int x = x0; x < x1; ++x) line[x] = colours[source[*sx++]];
    }
    above = line;
    above_source = sy;
  }
  return {first, last};
}

template std::pair<int, int> Scaler::draw(const pc::vga::Frame&, const std::uint32_t*, std::uint32_t, void*,
                                          std::size_t, std::optional<std::uint64_t>) const;
template std::pair<int, int> Scaler::draw(const pc::vga::Frame&, const std::uint16_t*, std::uint16_t, void*,
                                          std::size_t, std::optional<std::uint64_t>) const;
template std::pair<int, int> Scaler::draw(const pc::vga::Frame&, const std::uint8_t*, std::uint8_t, void*,
                                          std::size_t, std::optional<std::uint64_t>) const;

}  // namespace host
