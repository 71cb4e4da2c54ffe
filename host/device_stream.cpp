// The device's stream: a queue read at a fractional position by cubic interpolation. Each of the
// device's callbacks measures the queue (the stream is rendered up to now just before), and a
// proportional and integral control on its smoothed length sets the next callback's ratio within
// two percent of the nominal one: quick enough that a device 1.5 % off keeps its queue within a
// few milliseconds of the target while the control finds its rate. A queue beyond the control's reach moves the read position
// to the target, to the nearby offset where the old and the new stream look most alike, and
// cross-fades from the old position's continuation to the new one; a restart cross-fades the same
// way from the old stream's run-out to the new stream. The listener's level is applied last, on
// the device's frames, in a short ramp.
#include "host/device_stream.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr double kSmoothingSeconds = 0.25;  // the queue's average, against the callbacks' jitter
constexpr double kGain = 1.5;               // rate change per second of queue off its target
constexpr double kIntegralGain = kGain * kGain / 4;  // critically damped
constexpr double kSearchSeconds = 0.003;   // how far a re-anchor looks for a close match

// 0 to 1 over a fade, smoothly at both ends.
double fade_weight(std::size_t done, std::size_t total) {
  return 0.5 - 0.5 * std::cos(M_PI * (double(done) + 0.5) / double(total));
}

}  // namespace

DeviceStream::DeviceStream(int in_rate, int out_rate, int channels, std::size_t device_frames)
    : in_rate_(in_rate),
      channels_(std::size_t(channels)),
      nominal_(double(in_rate) / double(out_rate)),
      target_(1.5 * double(device_frames) * nominal_ + 4),
      reanchor_frames_(kReanchorSeconds * in_rate),
      fade_frames_(std::max<std::size_t>(8, std::size_t(kFadeSeconds * out_rate))),
      history_(std::size_t(target_ + reanchor_frames_ + kSearchSeconds * in_rate) + 8),
      ratio_(nominal_),
      level_step_(1.0 / std::max(1.0, kLevelRampSeconds * out_rate)) {}

void DeviceStream::set_level(double gain) { level_target_ = std::clamp(gain, 0.0, 1.0); }

void DeviceStream::push(const std::int16_t* samples, std::size_t frames) {
  buffer_.insert(buffer_.end(), samples, samples + frames * channels_);
}

void DeviceStream::restart() {
  if (state_ == State::priming) {
    clear();
    return;
  }
  state_ = State::draining;
  drain_end_ = double(frames_in_buffer());
}

void DeviceStream::clear() {
  buffer_.clear();
  pos_ = 0;
  drain_end_ = -1;
  state_ = State::priming;
  fade_left_ = 0;
  fade_from_ = -1;
  fade_end_ = -1;
  fade_in_at_ = -1;
}

double DeviceStream::at(double pos, std::size_t c) const {
  const std::ptrdiff_t n = std::ptrdiff_t(frames_in_buffer());
  const double whole = std::floor(pos);
  const double f = pos - whole;
  const auto i = std::ptrdiff_t(whole);
  auto s = [&](std::ptrdiff_t k) { return double(buffer_[std::size_t(std::clamp<std::ptrdiff_t>(k, 0, n - 1)) * channels_ + c]); };
  const double p0 = s(i - 1), p1 = s(i), p2 = s(i + 1), p3 = s(i + 2);
  if (f == 0) return p1;
  // Catmull-Rom: through p1 and p2, with the slopes their neighbours give.
  return p1 + 0.5 * f * (p2 - p0 + f * (2 * p0 - 5 * p1 + 4 * p2 - p3 + f * (3 * (p1 - p2) + p3 - p0)));
}

void DeviceStream::reanchor(double jump) {
  const double queued_now = queued();
  const auto fade_span = std::ptrdiff_t(double(fade_frames_) * nominal_) + 2;
  const auto search = std::ptrdiff_t(kSearchSeconds * in_rate_);
  const auto base = std::ptrdiff_t(std::floor(pos_));
  const auto n = std::ptrdiff_t(frames_in_buffer());
  // The new position keeps a frame behind it for the interpolation and leaves the device a
  // queue of at least a third of the target.
  const auto lowest = 1 - base;
  const auto highest = std::ptrdiff_t(std::floor(queued_now - target_ / 3));
  const auto wanted = std::ptrdiff_t(std::lround(jump));
  std::ptrdiff_t best = std::clamp(wanted, lowest, std::max(lowest, highest));
  double best_score = -1;
  for (std::ptrdiff_t d = wanted - search; d <= wanted + search; ++d) {
    if (d < lowest || d > highest) continue;
    double score = 0;
    for (std::ptrdiff_t k = 0; k < fade_span; ++k) {
      const std::ptrdiff_t a = base + k, b = base + d + k;
      if (a >= n || b >= n) break;
      for (std::size_t c = 0; c < channels_; ++c) {
        const double diff = double(buffer_[std::size_t(a) * channels_ + c]) - double(buffer_[std::size_t(b) * channels_ + c]);
        score += diff * diff;
      }
    }
    // Ties go to the offset nearest the one wanted.
    score += 1e-3 * double(std::abs(d - wanted));
    if (best_score < 0 || score < best_score) {
      best_score = score;
      best = d;
    }
  }
  fade_from_ = pos_;
  fade_end_ = -1;
  fade_left_ = fade_frames_;
  pos_ += double(best);
  smoothed_ = queued();
  ++reanchors_;
}

void DeviceStream::control(std::size_t frames) {
  const double dt = double(frames) * nominal_ / in_rate_;
  const double q = queued();
  smoothed_ += (1 - std::exp(-dt / kSmoothingSeconds)) * (q - smoothed_);
  // What this callback reads at the fastest rate, and the frames the interpolation looks ahead.
  const double needed = double(frames) * nominal_ * (1 + kMaxRateChange) + 3;
  const bool fading = fade_left_ > 0;
  if (q < needed || (!fading && (std::abs(smoothed_ - target_) > reanchor_frames_ ||
                                 std::abs(q - target_) > 4 * reanchor_frames_))) {
    reanchor(q - target_);
  }
  const double error = (smoothed_ - target_) / in_rate_;  // seconds
  integral_ = std::clamp(integral_ + kIntegralGain * error * dt, -kMaxRateChange, kMaxRateChange);
  const double change = std::clamp(kGain * error + integral_, -kMaxRateChange, kMaxRateChange);
  ratio_ = nominal_ * (1 + change);
}

void DeviceStream::trim() {
  const auto whole = std::size_t(std::max(0.0, std::floor(std::min(pos_, fade_left_ > 0 ? fade_from_ : pos_))));
  if (whole < history_ + 4096) return;
  const std::size_t drop = whole - history_;
  buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(drop * channels_));
  pos_ -= double(drop);
  if (fade_from_ >= 0) fade_from_ -= double(drop);
  if (fade_end_ >= 0) fade_end_ -= double(drop);
  if (fade_in_at_ >= 0) fade_in_at_ -= double(drop);
  if (drain_end_ >= 0) drain_end_ -= double(drop);
}

void DeviceStream::pull(std::int16_t* out, std::size_t frames, bool stream_moving) {
  std::size_t i = 0;
  if (state_ == State::priming) {
    if (!stream_moving || queued() <= 0) {
      std::fill_n(out, frames * channels_, std::int16_t(0));
      level_ = level_target_;  // nothing heard: no ramp needed
      return;
    }
    // The queue starts at its target: silence before the stream's first frame, or (after a
    // stall) the oldest frames passed over. The stream fades in from its first frame played.
    state_ = State::playing;
    const double short_by = target_ - queued();
    if (short_by > 0) {
      const auto pad = std::size_t(std::ceil(short_by));
      buffer_.insert(buffer_.begin() + std::ptrdiff_t(std::size_t(pos_) * channels_), pad * channels_, std::int16_t(0));
      fade_in_at_ = std::floor(pos_) + double(pad);
    } else {
      pos_ -= short_by;
      fade_in_at_ = pos_;
    }
    smoothed_ = queued();
  }
  if (state_ == State::playing && !stream_moving) state_ = State::draining;
  if (state_ == State::draining && stream_moving && drain_end_ >= 0 &&
      double(frames_in_buffer()) - drain_end_ >= target_) {
    // The new stream after a restart has its queue: the sound cross-fades to it from where the
    // old one stands (the old one fading at its end, if it gets there first).
    fade_from_ = pos_;
    fade_end_ = drain_end_;
    fade_left_ = fade_frames_;
    pos_ = std::max(drain_end_ + 1, double(frames_in_buffer()) - target_);
    drain_end_ = -1;
    fade_in_at_ = -1;
    state_ = State::playing;
    smoothed_ = queued();
  }
  if (state_ == State::draining && stream_moving && drain_end_ < 0) {
    // The stream goes on before its queue ran out: from the level the fade had reached.
    state_ = State::playing;
    if (drain_gain_ < 1) fade_in_at_ = pos_ - drain_gain_ * double(fade_frames_) * nominal_;
  }
  if (state_ == State::playing) control(frames);

  const double fade_span = double(fade_frames_) * nominal_;
  for (; i < frames; ++i) {
    double gain = 1;
    if (fade_in_at_ >= 0) {
      gain = std::clamp((pos_ - fade_in_at_) / fade_span, 0.0, 1.0);
      if (gain >= 1) fade_in_at_ = -1;
    }
    if (state_ != State::draining) drain_gain_ = 1;
    if (state_ == State::draining) {
      // The queue's last frames fade out; silence after them.
      const double end = drain_end_ >= 0 ? drain_end_ : double(frames_in_buffer());
      const double left = end - 2 - pos_;
      if (left <= 0) break;
      gain = std::min(gain, std::min(1.0, left / fade_span));
      drain_gain_ = gain;
    }
    double w = 1, old_gain = 1;
    const bool fading = fade_left_ > 0;
    if (fading) {
      w = fade_weight(fade_frames_ - fade_left_, fade_frames_);
      if (fade_end_ >= 0) old_gain = std::clamp((fade_end_ - 2 - fade_from_) / fade_span, 0.0, 1.0);
    }
    if (level_ != level_target_)
      level_ = level_ < level_target_ ? std::min(level_target_, level_ + level_step_)
                                      : std::max(level_target_, level_ - level_step_);
    for (std::size_t c = 0; c < channels_; ++c) {
      double v = at(pos_, c);
      if (fading) v = w * v + (1 - w) * old_gain * at(fade_from_, c);
      out[i * channels_ + c] = std::int16_t(std::clamp(std::lround(v * gain * level_), -32768L, 32767L));
    }
    if (fading) {
      fade_from_ += ratio_;
      if (--fade_left_ == 0) fade_from_ = fade_end_ = -1;
    }
    pos_ += ratio_;
  }
  if (i < frames) {
    // Drained: silence, and the frames after the end (a new start) wait for the priming.
    std::fill(out + i * channels_, out + frames * channels_, std::int16_t(0));
    const std::size_t keep_from = drain_end_ >= 0 ? std::size_t(drain_end_) : frames_in_buffer();
    buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(keep_from * channels_));
    const std::vector<std::int16_t> rest = std::move(buffer_);
    clear();
    buffer_ = rest;
    return;
  }
  trim();
}

}  // namespace host
