// The device's stream against fake devices whose clocks run off the machine's by a set ratio:
// minutes of a test signal pushed on the machine's clock and pulled on the device's, then what
// the device received analysed for silences inside the sound, steps beyond the signal's own,
// and drift from the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/device_stream.h"

namespace {

// The signal: on the left a sawtooth that rises by 1 a frame, a time code from which each frame
// the device plays tells which frame of the stream it is; on the right two tones a fifth and a
// bit apart, sound whose steps between samples stay well under full scale.
constexpr std::int64_t kCodePeriod = 65536;

std::int16_t time_code(std::int64_t n) { return std::int16_t(n % kCodePeriod - kCodePeriod / 2); }

std::int16_t tones(std::int64_t n, int rate) {
  const double t = double(n) / rate;
  return std::int16_t(std::lround(7000 * std::sin(2 * M_PI * 220 * t) + 5000 * std::sin(2 * M_PI * 331 * t)));
}

// The stream frame a time code value stands for, nearest to `guess`.
double decode(double value, double guess) {
  const double period = double(kCodePeriod);
  const double m = value + period / 2;
  return m + period * std::round((guess - m) / period);
}

struct Device {
  double device_fast = 0;        // the device's clock against the machine's: 0.01 is 1 % fast
  double seconds = 240;
  int rate = 6000;
  std::size_t device_frames = 256;
  // Optional events, in seconds of the machine's clock.
  double stall_at = -1, stall_seconds = 0;  // the device's callbacks stop for a while
  double pause_at = -1, pause_seconds = 0;  // the machine's clock stands still
};

struct Received {
  std::vector<std::int16_t> samples;  // what the device played, interleaved
  std::vector<double> played_at;      // each frame's time on the machine's clock
  int reanchors = 0;
  double largest_change = 0;          // of the rate, while the clocks only drifted
};

Received play(const Device& run) {
  host::DeviceStream stream(run.rate, run.rate, 2, run.device_frames);
  Received r;
  std::vector<std::int16_t> chunk;
  std::vector<std::int16_t> out(run.device_frames * 2);
  std::int64_t pushed = 0;
  double paused_for = 0;
  const double period = double(run.device_frames) / (run.rate * (1 + run.device_fast));
  double device_t = 0;
  while (device_t < run.seconds) {
    // A stall: no callbacks for a while (the device plays what it has, or nothing), then on
    // time again.
    const double now = device_t;
    if (run.stall_at >= 0 && now >= run.stall_at && now < run.stall_at + run.stall_seconds) {
      device_t += period;
      continue;
    }
    // The show's clock, which stands while paused.
    double show = now;
    bool moving = true;
    if (run.pause_at >= 0 && now >= run.pause_at) {
      if (now < run.pause_at + run.pause_seconds) {
        show = run.pause_at;
        moving = false;
      } else {
        show = now - run.pause_seconds;
      }
    }
    paused_for = now - show;
    const auto due = std::int64_t(show * run.rate);
    chunk.clear();
    for (; pushed < due; ++pushed) {
      chunk.push_back(time_code(pushed));
      chunk.push_back(tones(pushed, run.rate));
    }
    stream.push(chunk.data(), chunk.size() / 2);
    stream.pull(out.data(), run.device_frames, moving);
    r.samples.insert(r.samples.end(), out.begin(), out.end());
    for (std::size_t i = 0; i < run.device_frames; ++i)
      r.played_at.push_back(device_t + double(i) / (run.rate * (1 + run.device_fast)) - paused_for);
    if (moving && run.stall_at < 0 && run.pause_at < 0)
      r.largest_change = std::max(r.largest_change, std::abs(stream.rate_change()));
    device_t += period;
  }
  r.reanchors = stream.reanchors();
  return r;
}

struct Analysis {
  std::size_t first_sound = 0;
  std::size_t zero_runs = 0;       // two or more frames of exact silence on the tones' side
  int largest_step = 0;            // on the tones' side
  double largest_drift = 0;        // seconds, against the latency at the start
  double largest_cents = 0;        // of pitch, in any second from kSettledSeconds on
};

// From here on the control has found the device's rate.
constexpr double kSettledSeconds = 10;

Analysis analyse(const Received& r, int rate, std::size_t skip_from = 0, std::size_t skip_to = 0) {
  Analysis a;
  const std::size_t frames = r.samples.size() / 2;
  auto right = [&](std::size_t i) { return r.samples[2 * i + 1]; };
  while (a.first_sound < frames && right(a.first_sound) == 0) ++a.first_sound;
  double start_latency = 0;
  bool started = false;
  // Pitch: the stream's frames played in each second, from the time code.
  double second_from = -1, frame_from = 0;
  for (std::size_t i = a.first_sound; i < frames; ++i) {
    if (i >= skip_from && i < skip_to) continue;
    if (i > a.first_sound && right(i) == 0 && right(i - 1) == 0) ++a.zero_runs;
    if (i > a.first_sound) a.largest_step = std::max(a.largest_step, std::abs(right(i) - right(i - 1)));
    // Drift: the stream's frame played against the time it is played at, past the fade in and
    // away from the time code's wrap (where the interpolation reads across it).
    if (i < a.first_sound + std::size_t(rate / 20) || i + 1 >= frames) continue;
    const int code = r.samples[2 * i], before = r.samples[2 * i - 2], after = r.samples[2 * i + 2];
    if (std::abs(code - before) > 64 || std::abs(after - code) > 64) continue;
    const double guess = (r.played_at[i] - start_latency) * rate;
    const double at = decode(code, started ? guess : double(code) + double(kCodePeriod) / 2);
    const double latency = r.played_at[i] - at / rate;
    if (!started) {
      started = true;
      start_latency = latency;
    }
    a.largest_drift = std::max(a.largest_drift, std::abs(latency - start_latency));
    if (r.played_at[i] < kSettledSeconds) continue;
    if (second_from < 0) {
      second_from = r.played_at[i];
      frame_from = at;
    } else if (r.played_at[i] - second_from >= 1) {
      const double pitch = (at - frame_from) / ((r.played_at[i] - second_from) * rate);
      a.largest_cents = std::max(a.largest_cents, std::abs(1200 * std::log2(pitch)));
      second_from = r.played_at[i];
      frame_from = at;
    }
  }
  return a;
}

int own_largest_step(int rate) {
  int largest = 0;
  for (std::int64_t n = 1; n < 2 * rate; ++n) largest = std::max(largest, std::abs(tones(n, rate) - tones(n - 1, rate)));
  return largest;
}

constexpr double kFrameSeconds = 1001.0 / 60000;  // one frame of the picture

// Devices up to 1.5 % fast and slow, a little off, and exact: minutes without a gap, a splice or
// drift, at the stream's pitch once the control has found the device's rate. Off by more than
// the control may change the rate (2 %), the read position moves now and then, each time with
// a cross-fade.
TEST(DeviceStream, FakeDevicesOffTheClockGetTheSoundWithoutGapsOrSplices) {
  const struct {
    double fast;
    int rate;
    bool reanchors;
  } cases[] = {{0.01, 6000, false},   {-0.01, 6000, false},  {0.015, 6000, false}, {-0.015, 6000, false},
               {0.001, 6000, false},  {-0.001, 6000, false}, {0, 6000, false},     {0.01, 44100, false},
               {-0.015, 44100, false}, {-0.003, 44100, false}, {0.03, 6000, true},  {-0.03, 6000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fast * 100 << " % at " << c.rate);
    Device run;
    run.device_fast = c.fast;
    run.rate = c.rate;
    run.device_frames = c.rate <= 12000 ? 256 : 1024;
    run.seconds = c.rate <= 12000 ? 300 : 60;
    const Received r = play(run);
    const Analysis a = analyse(r, c.rate);
    EXPECT_LT(double(a.first_sound) / c.rate, 0.1);
    EXPECT_EQ(a.zero_runs, 0u);
    EXPECT_LE(a.largest_step, own_largest_step(c.rate) * 11 / 10);
    EXPECT_LE(a.largest_drift, kFrameSeconds);
    EXPECT_LE(r.largest_change, host::DeviceStream::kMaxRateChange + 1e-12);
    if (c.reanchors) {
      EXPECT_GT(r.reanchors, 0);
    } else {
      EXPECT_EQ(r.reanchors, 0);
      EXPECT_LE(a.largest_cents, 2.0);
    }
  }
}

// A stall of the device's callbacks and a pause of the machine's clock: the sound goes on from
// the right place with a cross-fade, or fades out and back in, never cut.
TEST(DeviceStream, StallsAndPausesFadeInsteadOfCutting) {
  Device stall;
  stall.seconds = 20;
  stall.stall_at = 5;
  stall.stall_seconds = 0.3;
  const Received s = play(stall);
  // Right after the stall the old position's continuation fades out, behind the picture.
  const auto after_stall = std::size_t(
      std::lower_bound(s.played_at.begin(), s.played_at.end(), stall.stall_at + stall.stall_seconds) -
      s.played_at.begin());
  const Analysis drift = analyse(s, stall.rate, after_stall, after_stall + std::size_t(0.05 * stall.rate));
  const Analysis sa = analyse(s, stall.rate);
  EXPECT_EQ(sa.zero_runs, 0u);
  EXPECT_LE(sa.largest_step, own_largest_step(stall.rate) * 11 / 10);
  EXPECT_LE(drift.largest_drift, kFrameSeconds);
  EXPECT_GE(s.reanchors, 1);

  Device pause;
  pause.seconds = 20;
  pause.pause_at = 5;
  pause.pause_seconds = 2;
  const Received p = play(pause);
  // Silence while paused, reached and left by fades; the stream goes on where it stood.
  const std::size_t from = std::size_t(5.1 * pause.rate), to = std::size_t(6.9 * pause.rate);
  for (std::size_t i = from; i < to; ++i) ASSERT_EQ(p.samples[2 * i + 1], 0) << i;
  int largest = 0;
  for (std::size_t i = 1; i < p.samples.size() / 2; ++i)
    if (p.samples[2 * i - 1] != 0 || i > std::size_t(pause.rate))
      largest = std::max(largest, std::abs(p.samples[2 * i + 1] - p.samples[2 * i - 1]));
  EXPECT_LE(largest, own_largest_step(pause.rate) * 11 / 10);
  const Analysis pa = analyse(p, pause.rate, std::size_t(4.9 * pause.rate), std::size_t(7.2 * pause.rate));
  EXPECT_LE(pa.largest_drift, kFrameSeconds);
}

// The listener's level through a full-scale sine: each change ramps, so no step between
// neighbouring samples goes much beyond the sine's own, down to silence and back.
TEST(DeviceStream, LevelChangesRampWithoutAStep) {
  const struct {
    double from, to;
  } changes[] = {{1.0, 0.9}, {0.9, 1.0}, {1.0, 0.0}, {0.0, 1.0}};
  for (const int rate : {6000, 44100}) {
    constexpr double kHz = 100;
    const double own = 2 * 32767 * std::sin(M_PI * kHz / rate);
    const std::size_t device_frames = rate <= 12000 ? 256 : 1024;
    for (const auto& c : changes) {
      SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << " at " << rate);
      host::DeviceStream stream(rate, rate, 1, device_frames);
      stream.set_level(c.from);
      std::vector<std::int16_t> in(device_frames), out(device_frames), heard;
      std::int64_t n = 0;
      for (int call = 0; call * device_frames < std::size_t(2 * rate); ++call) {
        if (call * device_frames >= std::size_t(rate) && (call - 1) * device_frames < std::size_t(rate))
          stream.set_level(c.to);
        for (auto& v : in) v = std::int16_t(std::lround(32767 * std::sin(2 * M_PI * kHz * double(n++) / rate)));
        stream.push(in.data(), in.size());
        stream.pull(out.data(), out.size(), true);
        heard.insert(heard.end(), out.begin(), out.end());
      }
      // From half a second on: past the fade in at the start.
      double largest = 0;
      for (std::size_t i = std::size_t(rate / 2); i < heard.size(); ++i)
        largest = std::max(largest, std::abs(double(heard[i]) - double(heard[i - 1])));
      EXPECT_LE(largest, 1.1 * own);
      // The level was reached: the last second's peak is the sine's at that level.
      const auto peak = *std::max_element(heard.end() - rate / 2, heard.end());
      EXPECT_NEAR(double(peak), 32767 * c.to, 32767 * 0.01);
    }
  }
}

// A restart (a seek): the old stream plays on from what was queued (the run-out) while the new
// one is made, then the sound cross-fades to the new one. Between them no silence is longer
// than the fade; and a new stream that comes after the run-out has played out fades in after it.
TEST(DeviceStream, ARestartCrossFadesFromTheOldStreamToTheNew) {
  constexpr int kRate = 6000;
  constexpr std::size_t kDeviceFrames = 256;
  const auto fade_frames = std::size_t(host::DeviceStream::kFadeSeconds * kRate);
  for (const double replay_seconds : {0.0, 0.15, 0.45}) {
    SCOPED_TRACE(::testing::Message() << "a replay of " << replay_seconds << " s");
    host::DeviceStream stream(kRate, kRate, 2, kDeviceFrames);
    std::vector<std::int16_t> chunk, out(kDeviceFrames * 2), heard;
    std::int64_t pushed = 0;  // frames of the signal so far, old and new
    const auto push_up_to = [&](std::int64_t due) {
      chunk.clear();
      for (; pushed < due; ++pushed) {
        chunk.push_back(time_code(pushed));
        chunk.push_back(tones(pushed, kRate));
      }
      stream.push(chunk.data(), chunk.size() / 2);
    };
    // Five seconds of the old stream on the clock, then half a second of run-out at once.
    const double period = double(kDeviceFrames) / kRate;
    double t = 0;
    for (; t < 5; t += period) {
      push_up_to(std::int64_t(t * kRate));
      stream.pull(out.data(), kDeviceFrames, true);
      heard.insert(heard.end(), out.begin(), out.end());
    }
    push_up_to(pushed + kRate / 2);
    stream.restart();
    // The replay: the device goes on, nothing new comes.
    for (const double until = t + replay_seconds; t < until; t += period) {
      stream.pull(out.data(), kDeviceFrames, false);
      heard.insert(heard.end(), out.begin(), out.end());
    }
    // The new stream: its queue at once (the end of the replay's stream), then on the clock.
    const double new_from = t;
    push_up_to(pushed + std::int64_t(stream.target()) + 1);
    const std::int64_t new_base = pushed - std::int64_t(new_from * kRate);
    for (; t < new_from + 2; t += period) {
      push_up_to(new_base + std::int64_t(t * kRate));
      stream.pull(out.data(), kDeviceFrames, true);
      heard.insert(heard.end(), out.begin(), out.end());
    }
    std::size_t first = 0, run = 0, longest = 0;
    while (heard[2 * first + 1] == 0) ++first;
    for (std::size_t i = first; i < heard.size() / 2; ++i) {
      run = heard[2 * i + 1] == 0 ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (replay_seconds < 0.5) {
      EXPECT_LE(longest, fade_frames);
    } else {
      EXPECT_LE(double(longest) / kRate, replay_seconds);
    }
  }
}

}  // namespace
