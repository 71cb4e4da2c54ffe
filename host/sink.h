// The two kinds of output a run feeds: pictures at frame boundaries and the sound, both on the
// show's clock. The window, the screenshots, the WAV file and the video file stand behind them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/frame.h"

namespace host {

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Whether the frame latched at boundary `index` is wanted: composing one costs the caller.
  virtual bool wants(std::int64_t index) const = 0;
  // The picture latched at frame boundary `index` (pc::frame_start_ns(index) on the clock);
  // `changed`: whether it differs from the one this sink was given last (true the first time).
  virtual void frame(std::int64_t index, const pc::vga::Frame& frame, bool changed) = 0;
};

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // Once, before any sound: the rate and channel count of everything that follows.
  virtual void sound_format(int rate_hz, int channels) = 0;
  // The next `frames` frames of interleaved 16-bit samples; sample frame n of the run is at
  // n / rate_hz seconds of the show, silences included.
  virtual void sound(const std::int16_t* samples, std::size_t frames) = 0;
};

}  // namespace host
