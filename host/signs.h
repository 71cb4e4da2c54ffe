// The signs the viewer shows over the picture: a pause sign while paused, a short-lived one
// after a seek ("line 42 of 127 - 2:06") or a change of the sound level, and the help of the
// viewer's keys. They belong to the screen alone: the host draws them over what it shows,
// never into the adapter, a screenshot, a snapshot or a video file. Each surface draws them in
// its own way (the window in pixels, the terminal in text cells, the page in its own elements);
// this holds what is up and how faded it is, and paints them for the window.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/scaler.h"

namespace host {

struct Sign {
  // The passing sign is on top, clear of the show's lines; `screen` is a text screen of 80 x 25
  // cells that covers the picture.
  enum class Place { top_left, top, centre, screen };
  Place place;
  std::vector<std::string> lines;
  double opacity = 1;  // 0 to 1: a passing sign fades out
  bool operator==(const Sign&) const = default;
};

class Signs {
 public:
  using Clock = std::chrono::steady_clock;
  // A passing sign stays this long, then fades over kFade.
  static constexpr auto kHold = std::chrono::milliseconds(2000);
  static constexpr auto kFade = std::chrono::milliseconds(500);

  void set_paused(bool paused) { paused_ = paused; }
  bool help_shown() const { return help_; }
  void set_help(std::string text);  // empty: no help
  // A passing sign, in place of the one before.
  void pass(std::string text, Clock::time_point now);

  // The signs up at `now`, in the order they are drawn.
  std::vector<Sign> at(Clock::time_point now) const;
  // When the signs next look different (a fade moves on), or Clock::time_point::max().
  Clock::time_point next_change(Clock::time_point now) const;

 private:
  bool paused_ = false;
  bool help_ = false;
  std::vector<std::string> help_lines_;
  std::string passing_;
  Clock::time_point passed_at_{};
};

// Dots of box around a sign's text, in the 640 x 480 picture.
inline constexpr int kSignPad = 6;

// Where each sign's box is, in the 640 x 480 picture: x, y, width, height.
struct SignBox {
  int x, y, w, h;
};
SignBox sign_box(const Sign& sign);

// Paints `signs` over a picture shown at `place` on a w x h screen, calling put(x, y, rgb,
// alpha) for each dot a sign covers (alpha 0 to 255 over what is there). Glyphs are the
// 8 x 16 VGA font at the picture's scale (whole multiples of 640 x 480, at least one).
template <typename Put>
void paint_signs(const std::vector<Sign>& signs, int w, int h, const Placement& place, Put put);

namespace detail {
// Whether the glyph of `c` has dot (x, y), 0 <= x < 8, 0 <= y < 16.
bool glyph_dot(unsigned char c, int x, int y);
}  // namespace detail

template <typename Put>
void paint_signs(const std::vector<Sign>& signs, int w, int h, const Placement& place, Put put) {
  const int scale = std::max(1, std::min(place.w / 640, place.h / 480));
  constexpr int kPad = kSignPad;
  for (const Sign& sign : signs) {
    const SignBox box = sign_box(sign);
    const bool screen = sign.place == Sign::Place::screen;
    const int alpha_box = screen ? 255 : int(200 * sign.opacity), alpha_text = int(255 * sign.opacity);
    const std::uint32_t box_rgb = screen ? 0x000000u : 0x202030u, text_rgb = screen ? 0xAAAAAAu : 0xFFFFFFu;
    if (alpha_text <= 0) continue;
    // The box in 640 x 480 terms, placed at the picture's scale about its spot: a larger
    // picture keeps the sign's place and grows its glyphs by whole multiples.
    const int bw = screen ? place.w : box.w * scale, bh = screen ? place.h : box.h * scale;
    const int cx = place.x + (box.x + box.w / 2) * place.w / 640, cy = place.y + (box.y + box.h / 2) * place.h / 480;
    int x0 = cx - bw / 2, y0 = cy - bh / 2;
    if (sign.place == Sign::Place::top_left || screen) {
      x0 = place.x + box.x * place.w / 640;
      y0 = place.y + box.y * place.h / 480;
    }
    for (int y = std::max(0, y0); y < std::min(h, y0 + bh); ++y) {
      const int by = (y - y0) / scale - kPad;  // the dot's row in the text
      const int line = by >= 0 ? by / 16 : -1;
      const std::string* text = line >= 0 && std::size_t(line) < sign.lines.size() ? &sign.lines[std::size_t(line)] : nullptr;
      for (int x = std::max(0, x0); x < std::min(w, x0 + bw); ++x) {
        const int bx = (x - x0) / scale - kPad;
        bool dot = false;
        if (text && bx >= 0 && std::size_t(bx / 8) < text->size())
          dot = detail::glyph_dot(static_cast<unsigned char>((*text)[std::size_t(bx / 8)]), bx % 8, by % 16);
        if (dot) {
          put(x, y, text_rgb, alpha_text);
        } else {
          put(x, y, box_rgb, alpha_box);
        }
      }
    }
  }
}

}  // namespace host
