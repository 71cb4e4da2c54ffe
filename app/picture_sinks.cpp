/*
 * Delivers a run's frames to its screenshots, video file, window and terminal. A sink's wants
 * tells whether it has a use for a frame, and frame then consumes it. The virtual-time sinks draw
 * within that call, while HandOver copies the picture into a buffer that another thread collects
 * with take. Its mutex guards that buffer and the flags for a fresh frame, the end and a poke.
 */
#include "app/picture_sinks.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "host/files/png.h"
#include "pc/machine.h"
#include "pc/quote.h"
#include "pc/console.h"

namespace app {

Screenshots::Screenshots(std::vector<Screenshot> shots) : shots_(std::move(shots)) {
  // Time order lets next_ walk the list once; shots at equal times keep the order given.
  std::stable_sort(shots_.begin(), shots_.end(),
                   [](const Screenshot& a, const Screenshot& b) { return a.at_ns < b.at_ns; });
}

bool Screenshots::wants(std::int64_t index) const {
  // Frame index is on show until the next boundary. With boundaries at 0, 14 and 28 ms, a shot at
  // 20 ms takes frame 1, and one at exactly 28 ms waits for frame 2.
  return next_ < shots_.size() && shots_[next_].at_ns < pc::frame_start_ns(index + 1);
}

void Screenshots::frame(std::int64_t index, const pc::vga::Frame& frame, bool) {
  // Several shots may fall in one frame. A failed one is passed over too, not retried.
  while (wants(index)) {
    std::string error;
    if (!host::write_png(shots_[next_].path, frame, error)) {
      pc::say("%s", error.c_str());
      failed_ = true;
    }
    ++next_;
  }
}

void Screenshots::report_missed(std::int64_t end_ns) const {
  for (std::size_t i = next_; i < shots_.size(); ++i)
    pc::say("no screenshot %s: the program ended at %.3f s, before %.3f s",
                 pc::quoted(shots_[i].path).c_str(), double(end_ns) / 1e9, double(shots_[i].at_ns) / 1e9);
}

void Recording::frame(std::int64_t index, const pc::vga::Frame& frame, bool changed) {
  video_.frame(index, frame, changed);
  // Progress runs to the end of this frame, counted from the recording's first.
  progress_.update(pc::frame_start_ns(index + 1) - pc::frame_start_ns(video_.first_frame()));
}

bool WindowInVirtualTime::wants(std::int64_t) const {
  return std::chrono::steady_clock::now() - last_ >= std::chrono::milliseconds(16);
}

void WindowInVirtualTime::frame(std::int64_t, const pc::vga::Frame& frame, bool changed) {
  if (changed) window_.present(frame);
  // Taken after drawing, so the 16 ms exclude the drawing time. Events are pumped even when the
  // picture is unchanged.
  last_ = std::chrono::steady_clock::now();
  if (!viewer_.pump(window_)) gone_();
}

TerminalInVirtualTime::TerminalInVirtualTime(host::TerminalVideo& terminal) : terminal_(terminal) {}

bool TerminalInVirtualTime::wants(std::int64_t) const { return terminal_.due(); }

void TerminalInVirtualTime::frame(std::int64_t, const pc::vga::Frame& frame, bool) {
  // The terminal skips a picture it already shows at its present size, and text mode.
  terminal_.present(frame);
}

void HandOver::frame(std::int64_t, const pc::vga::Frame& frame, bool changed) {
  if (!changed) return;
  {
    // A frame not yet taken is overwritten. The wake-up follows the unlock, so the woken thread
    // does not block on this mutex.
    std::lock_guard lock(mutex_);
    *pending_ = frame;
    fresh_ = true;
  }
  wake();
}

void HandOver::begin() {
  std::lock_guard lock(mutex_);
  fresh_ = show_done_ = false;
}

void HandOver::end() {
  {
    std::lock_guard lock(mutex_);
    show_done_ = true;
  }
  wake();
}

void HandOver::poke() {
  {
    std::lock_guard lock(mutex_);
    poked_ = true;
  }
  wake();
}

void HandOver::wake() {
  // With wake_ set, ready_ is not notified, so a waiting take would sleep to its deadline.
  if (wake_) {
    wake_();
  } else {
    ready_.notify_one();
  }
}

HandOver::Taken HandOver::take(std::unique_ptr<pc::vga::Frame>& front, std::chrono::steady_clock::time_point until,
                               const std::function<bool()>& ready) {
  std::unique_lock lock(mutex_);
  // ready runs under the mutex and must not call back into this object.
  ready_.wait_until(lock, until, [&] { return (fresh_ && ready()) || show_done_ || poked_; });
  poked_ = false;
  // The end wins over a pending frame.
  if (show_done_) return Taken::end;
  if (!fresh_ || !ready()) return Taken::nothing;
  // The swap makes the caller's old buffer the next one to fill, so front must not be null.
  std::swap(front, pending_);
  fresh_ = false;
  return Taken::frame;
}

HandOver::Taken HandOver::take(std::unique_ptr<pc::vga::Frame>& front) {
  std::lock_guard lock(mutex_);
  if (show_done_) return Taken::end;
  if (!fresh_) return Taken::nothing;
  std::swap(front, pending_);
  fresh_ = false;
  return Taken::frame;
}

}  // namespace app
