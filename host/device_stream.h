// The stream on its way to a sound device: frames rendered on the machine's clock go in, the
// device's callback takes them out on the device's own clock. A small, smoothly changing
// resampling ratio keeps the queue between the two near its target; a disagreement too large
// for it (a device far off, a stall, the stream stopping and starting) moves the read position
// with a short cross-fade. Nothing is ever cut: the device hears silence only where the stream
// has it, before the first sound and after the stream stops (faded out).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class DeviceStream {
 public:
  // The largest change of rate the control makes: two percent, about 34 cents of pitch, so a
  // device a percent or so off its rate plays at the stream's pitch without a splice.
  static constexpr double kMaxRateChange = 0.02;
  // How far the queue may stray from its target before the read position is moved, in seconds.
  static constexpr double kReanchorSeconds = 0.015;
  // The length of a cross-fade (and of a fade in or out), in seconds.
  static constexpr double kFadeSeconds = 0.010;
  // How long a change of the listener's level takes, in seconds.
  static constexpr double kLevelRampSeconds = 0.010;

  // `in_rate`: the stream's frames a second; `out_rate`: the device's; `device_frames`: the
  // frames the device asks at a time. The queue's target is one and a half of those.
  DeviceStream(int in_rate, int out_rate, int channels, std::size_t device_frames);

  // The stream's next `frames` frames (interleaved).
  void push(const std::int16_t* samples, std::size_t frames);
  // The device's `frames` frames. `stream_moving` false: the machine's clock stands still or the
  // stream has stopped, so no frames will follow the queued ones for now: they are played out
  // and faded; the stream primes again when it goes on.
  void pull(std::int16_t* out, std::size_t frames, bool stream_moving);
  // Drops everything queued: the next frames pushed start afresh (primed, faded in).
  void clear();
  // The stream starts again elsewhere: what is queued plays on, and once the frames pushed from
  // now on fill the queue to its target the sound cross-fades to them (or, if the old ones run
  // out first, they fade out and the new ones fade in).
  void restart();
  // The listener's level, 0 (silent) to 1 (the stream as it is): a change ramps over
  // kLevelRampSeconds of the device's frames.
  void set_level(double gain);

  // Whether the stream is being played (not priming, not playing out).
  bool playing() const { return state_ == State::playing; }

  // The rate of the stream's frames the device takes now, as a share of the nominal one.
  double rate_change() const { return ratio_ / nominal_ - 1.0; }
  // Frames queued ahead of the read position, and the queue's target.
  double queued() const { return double(frames_in_buffer()) - pos_; }
  double target() const { return target_; }
  // How many times the read position was moved.
  int reanchors() const { return reanchors_; }

 private:
  enum class State { priming, playing, draining };

  std::size_t frames_in_buffer() const { return buffer_.size() / channels_; }
  // The stream's frame at `pos` (fractional) on channel `c`, by cubic interpolation.
  double at(double pos, std::size_t c) const;
  void reanchor(double jump);
  void control(std::size_t frames);
  void trim();

  const int in_rate_;
  const std::size_t channels_;
  const double nominal_;       // stream frames per device frame at the nominal rates
  const double target_;        // frames queued ahead of the read position, aimed at
  const double reanchor_frames_;
  const std::size_t fade_frames_;  // device frames
  const std::size_t history_;  // stream frames kept behind the read position

  std::vector<std::int16_t> buffer_;  // the stream from history_ before the read position on
  double pos_ = 1.0;                  // read position, frames into buffer_
  State state_ = State::priming;
  double ratio_;
  double smoothed_ = 0;   // the queue, averaged over the last half second or so
  double integral_ = 0;   // the control's memory of a steady disagreement of the clocks
  // A cross-fade from `fade_from_` (the old read position) to the current one, `fade_left_`
  // device frames to go; the old stream ends at `fade_end_` (negative: it goes on).
  double fade_from_ = -1;
  double fade_end_ = -1;
  std::size_t fade_left_ = 0;
  double fade_in_at_ = -1;  // a fade in from silence starts at this read position
  double drain_end_ = -1;   // where a restart's old stream ends (negative: the queue's end)
  double drain_gain_ = 1;   // the level a fade out has reached
  int reanchors_ = 0;
  const double level_step_;  // the largest change of the level in one device frame
  double level_ = 1, level_target_ = 1;
};

}  // namespace host
