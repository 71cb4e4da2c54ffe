// Change detection between two pictures, and the pictures of a run taken with it: which scan
// lines show differently, from the pixels, the colours they stand for and the display end.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "pc/vga.h"

namespace pc::vga {

bool find_changed_lines(const Frame& shown, const Frame& next, std::array<bool, kHeight>& changed) {
  std::array<bool, 256> recoloured;
  bool any_recoloured = false;
  for (std::size_t i = 0; i < recoloured.size(); ++i) {
    recoloured[i] = next.palette[i] != shown.palette[i];
    any_recoloured = any_recoloured || recoloured[i];
  }
  bool any = false;
  for (int y = 0; y < kHeight; ++y) {
    const bool shown_before = y < shown.shown_lines, shown_now = y < next.shown_lines;
    const std::uint8_t* line = &next.pixels[std::size_t(y) * kWidth];
    bool& c = changed[std::size_t(y)];
    if (shown_before != shown_now) {
      c = true;
    } else if (!shown_now) {
      c = false;
    } else if (std::memcmp(line, &shown.pixels[std::size_t(y) * kWidth], kWidth) != 0) {
      c = true;
    } else if (!any_recoloured) {
      c = false;
    } else if (y > 0 && !changed[std::size_t(y) - 1] && std::memcmp(line, line - kWidth, kWidth) == 0) {
      c = false;  // the pixels of the line above, which shows no recoloured entry
    } else {
      c = std::any_of(line, line + kWidth, [&](std::uint8_t p) { return recoloured[p]; });
    }
    any = any || c;
  }
  return any;
}

namespace {

// The serials of every taker's pictures, one count: a run that takes its pictures afresh (after a
// seek) gives serials above those of the run before, so an output still showing that run's
// picture sees every line of the new one as changed.
std::atomic<std::uint64_t> g_last_serial{0};

}  // namespace

const Frame& FrameTaker::take(const Adapter& vga) {
  if (!vga.scanout_changed()) return *shown_;
  // compose_if_changed composes whole frames, so the spare buffer needs nothing of before.
  vga.compose_if_changed(*next_);
  const bool lines = find_changed_lines(*shown_, *next_, changed_);
  // The first picture, and a change of mode with the picture black in both, count as changes.
  if (!lines && shown_->serial != 0 && next_->graphics == shown_->graphics) return *shown_;
  const std::uint64_t serial = ++g_last_serial;
  next_->serial = serial;
  for (int y = 0; y < kHeight; ++y)
    next_->line_serial[std::size_t(y)] =
        changed_[std::size_t(y)] || shown_->serial == 0 ? serial : shown_->line_serial[std::size_t(y)];
  std::swap(shown_, next_);
  return *shown_;
}

}  // namespace pc::vga
