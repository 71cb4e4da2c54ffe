// The PC speaker as a MOD player drove it: the speaker pin is only ever on or off, so each mix
// sample sets how long the pin stays on within one period of the sample rate (the timer's
// second channel counting down, started afresh at every sample interrupt). What is heard is
// that one-bit pulse train, carrier whistle at the sample rate included, through a small
// paper cone in a metal case: no deep bass, little above a few kHz, and no DC (a cone cannot
// hold a steady displacement as sound).
//
// The pulse train is taken exactly (the time the pin is on in each slot of an internal rate of
// four times the output rate), passed through the cone's response and an anti-alias filter
// there, and handed on at kOutputHz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace modkit {

class Speaker {
 public:
  static constexpr int kOutputHz = 48000;

  // Fills `n` mix samples (signed 16-bit, one channel) and returns how many it gave: fewer
  // once the tune has ended; from then on the pin rests.
  using Mix = std::function<std::size_t(std::int16_t* out, std::size_t n)>;

  // mix_hz: the sample rate (the carrier); pit_counts: timer counts in one of its periods, the
  // steps the pulse width is set in.
  Speaker(unsigned mix_hz, unsigned pit_counts);

  // `frames` samples at kOutputHz, pulling mix samples as the carrier needs them.
  void render(std::int16_t* out, std::size_t frames, const Mix& mix);

  // A second-order section (direct form I), coefficients normalised to a0 = 1.
  struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
      const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      return y;
    }
  };

 private:
  // Makes `carriers` mix samples wait in pending_ (fewer once the tune has ended).
  void fetch(std::size_t carriers, const Mix& mix);
  // The pin's level over the next internal slot, from -1 (off throughout) to +1 (on).
  double next_slot();
  // The on-time of the next carrier period, in ticks; from the first period without a sample
  // on, the pin rests.
  std::int64_t next_width();

  std::int64_t mix_hz_;
  std::int64_t pit_counts_;
  // Time in ticks: an internal slot is mix_hz_ ticks, a carrier period kInternalHz ticks.
  std::int64_t slot_start_ = 0;
  std::int64_t carrier_start_ = 0;
  std::int64_t width_ = 0;  // on-time of the current carrier period
  bool resting_ = false;
  bool ended_ = false;  // the mix gave fewer samples than asked

  std::vector<std::int16_t> pending_;  // mix samples fetched, from next_pending_ not yet played
  std::size_t next_pending_ = 0;

  Biquad cone_low_, cone_high_;
  Biquad alias_[3];
};

}  // namespace modkit
