// The pictures of a run, as frame sinks: the screenshots, the window and the terminal's picture
// (drawn on the show's thread in virtual time, handed to the thread that shows them in real
// time), the video file with its progress bar. The session installs the ones a run has.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/frame_sinks.h"
#include "app/options.h"
#include "app/viewer.h"
#include "host/ffmpeg/video_file.h"
#include "host/sdl/window.h"
#include "host/sink.h"
#include "host/terminal/progress.h"
#include "host/terminal/terminal_video.h"
#include "pc/vga.h"

namespace app {

// Screenshots waiting for their frame: the picture shown at time t is the frame latched at
// the last boundary at or before t.
class Screenshots final : public host::FrameSink {
 public:
  explicit Screenshots(std::vector<Screenshot> shots);
  bool empty() const { return shots_.empty(); }
  bool wants(std::int64_t index) const override;
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool changed) override;
  void report_missed(std::int64_t end_ns) const;
  // A screenshot that fell due could not be written. (One after the end is only reported.)
  bool failed() const { return failed_; }

 private:
  std::vector<Screenshot> shots_;
  std::size_t next_ = 0;
  bool failed_ = false;
};

// The video file, with its progress bar.
class Recording final : public host::FrameSink {
 public:
  Recording(host::VideoFile& video, host::Progress& progress) : video_(video), progress_(progress) {}
  bool wants(std::int64_t index) const override { return video_.wants(index); }
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool changed) override;

 private:
  host::VideoFile& video_;
  host::Progress& progress_;
};

// Virtual time: the window, drawn and its events handled on the show's thread at most every
// 16 ms of the wall clock.
class WindowInVirtualTime final : public host::FrameSink {
 public:
  // `gone`: the window was closed or lost.
  WindowInVirtualTime(host::Window& window, Viewer& viewer, std::function<void()> gone)
      : window_(window), viewer_(viewer), gone_(std::move(gone)) {}
  bool wants(std::int64_t index) const override;
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool changed) override;

 private:
  host::Window& window_;
  Viewer& viewer_;
  std::function<void()> gone_;
  std::chrono::steady_clock::time_point last_{};
};

// Virtual time: the terminal's picture, drawn on the show's thread when the terminal is due.
class TerminalInVirtualTime final : public host::FrameSink {
 public:
  explicit TerminalInVirtualTime(host::TerminalVideo& terminal);
  bool wants(std::int64_t index) const override;
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool changed) override;

 private:
  host::TerminalVideo& terminal_;
};

// Real time: the newest changed frame, handed from the show's thread to the thread that shows
// it, which sleeps until `wake` (the window's own wake-up) or, without one, until its wait in
// take() is ended.
class HandOver final : public host::FrameSink {
 public:
  explicit HandOver(std::function<void()> wake = {}) : wake_(std::move(wake)) {}
  // Held, it takes no frame: a replay up to a seek's target shows nothing of the way there.
  bool wants(std::int64_t) const override { return !held_.load(std::memory_order_relaxed); }
  void hold(bool held) { held_.store(held, std::memory_order_relaxed); }
  // Copies changed frames only.
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool changed) override;

  // A run begins: nothing pending, the show not over.
  void begin();
  // The show has ended: the last wake-up.
  void end();
  // Ends a wait in take() now, with nothing taken (keys to act on, say). Any thread.
  void poke();

  enum class Taken { nothing, frame, end };
  // The pending frame, swapped into `front`, once `ready` allows; waits up to `until` for one
  // or for the end.
  Taken take(std::unique_ptr<pc::vga::Frame>& front, std::chrono::steady_clock::time_point until,
             const std::function<bool()>& ready);
  // The same without waiting.
  Taken take(std::unique_ptr<pc::vga::Frame>& front);

 private:
  void wake();

  std::function<void()> wake_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::unique_ptr<pc::vga::Frame> pending_ = std::make_unique<pc::vga::Frame>();
  bool fresh_ = false;
  bool show_done_ = false;
  bool poked_ = false;
  std::atomic<bool> held_{false};
};

}  // namespace app
