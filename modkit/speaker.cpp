#include "modkit/speaker.h"

#include <algorithm>
#include <cmath>

namespace modkit {

namespace {

constexpr int kOversampling = 4;
constexpr std::int64_t kInternalHz = std::int64_t(Speaker::kOutputHz) * kOversampling;

// The cone: a 57 mm speaker resonates near 400 Hz and gives little below it; its mass and
// the coil's inductance roll it off above about 5 kHz.
constexpr double kConeLowHz = 400;
constexpr double kConeLowQ = 0.9;
constexpr double kConeHighHz = 5000;
constexpr double kConeHighQ = 0.7;
// What is left above the output's band (the carrier and its harmonics) goes before every
// fourth slot is taken: a sixth-order Butterworth low-pass at 16 kHz.
constexpr double kAliasHz = 16000;
constexpr double kAliasQ[3] = {0.5176, 0.7071, 1.9319};
// The cone's full swing is about a third of full scale: the music rides on a carrier as loud
// as itself, and the filters' overshoot needs room.
constexpr double kGain = 0.35 * 32767;

constexpr double kPi = 3.14159265358979323846;

Speaker::Biquad section(bool high_pass, double hz, double q) {
  const double w = 2 * kPi * hz / double(kInternalHz);
  const double c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const double a0 = 1 + alpha;
  Speaker::Biquad f;
  if (high_pass) {
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
  } else {
    f.b0 = (1 - c) / 2 / a0;
    f.b1 = (1 - c) / a0;
  }
  f.b2 = f.b0;
  f.a1 = -2 * c / a0;
  f.a2 = (1 - alpha) / a0;
  return f;
}

}  // namespace

Speaker::Speaker(unsigned mix_hz, unsigned pit_counts)
    : mix_hz_(std::max(1u, mix_hz)),
      pit_counts_(std::max(1u, pit_counts)),
      cone_low_(section(true, kConeLowHz, kConeLowQ)),
      cone_high_(section(false, kConeHighHz, kConeHighQ)),
      alias_{section(false, kAliasHz, kAliasQ[0]), section(false, kAliasHz, kAliasQ[1]),
             section(false, kAliasHz, kAliasQ[2])} {
  // The first carrier period starts at time 0.
  carrier_start_ = -kInternalHz;
}

void Speaker::fetch(std::size_t carriers, const Mix& mix) {
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(next_pending_));
  next_pending_ = 0;
  if (ended_ || pending_.size() >= carriers) return;
  const std::size_t have = pending_.size();
  pending_.resize(carriers);
  const std::size_t got = mix(pending_.data() + have, carriers - have);
  pending_.resize(have + std::min(got, carriers - have));
  ended_ = got < carriers - have;
}

std::int64_t Speaker::next_width() {
  if (next_pending_ == pending_.size()) resting_ = true;
  if (resting_) return 0;
  // The timer's count for this sample: 0 keeps the pin off, pit_counts_ on for the period.
  const std::int64_t v = std::int64_t(pending_[next_pending_++]) + 32768;
  const std::int64_t counts = (v * pit_counts_ + 32768) / 65536;
  return counts * kInternalHz / pit_counts_;
}

double Speaker::next_slot() {
  const std::int64_t a = slot_start_, b = slot_start_ + mix_hz_;
  std::int64_t on = 0;
  for (;;) {
    if (carrier_start_ + kInternalHz <= a) {
      carrier_start_ += kInternalHz;
      width_ = next_width();
    }
    if (carrier_start_ >= b) break;
    const std::int64_t period_end = carrier_start_ + kInternalHz;
    if (resting_) {
      on += (std::min(b, period_end) - std::max(a, carrier_start_)) / 2;
    } else {
      const std::int64_t lo = std::max(a, carrier_start_), hi = std::min(b, carrier_start_ + width_);
      if (hi > lo) on += hi - lo;
    }
    if (period_end >= b) break;
    carrier_start_ = period_end;
    width_ = next_width();
  }
  // Keep the numbers small: only differences matter.
  slot_start_ = b - carrier_start_;
  carrier_start_ = 0;
  return 2 * double(on) / double(mix_hz_) - 1;
}

void Speaker::render(std::int16_t* out, std::size_t frames, const Mix& mix) {
  // Exactly the samples whose periods begin before the last slot ends, so that the mix is
  // taken in step with the clock (a level set between two calls holds from the next period).
  const std::int64_t end = slot_start_ + std::int64_t(frames) * kOversampling * mix_hz_;
  if (end > carrier_start_) fetch(std::size_t((end - 1 - carrier_start_) / kInternalHz), mix);
  for (std::size_t i = 0; i < frames; ++i) {
    double y = 0;
    for (int k = 0; k < kOversampling; ++k) {
      y = cone_high_.step(cone_low_.step(next_slot()));
      for (Biquad& f : alias_) y = f.step(y);
    }
    out[i] = std::int16_t(std::lround(std::clamp(y * kGain, -32768.0, 32767.0)));
  }
}

}  // namespace modkit
