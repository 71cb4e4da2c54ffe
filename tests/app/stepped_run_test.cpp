// The run a host steps: frame after frame and period after period of sound, the same as the
// show's virtual run gives at once; a replay to a frame goes on as the run it replays; a run left
// standing ends.
#include "app/stepped_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/machine_run.h"
#include "pc/machine.h"
#include "pc/sound.h"
#include "show/showmain.h"

namespace {

// By its name alone, from the build folder: the folder's path may be longer than the show takes.
const std::string kTune = "Dorp.mod";
constexpr int kRate = 11025;
const app::Program kShow{.name = "glimo", .main = showmain};

// Every frame it is given, as a hash of its colours, by index.
class Frames final : public host::FrameSink {
 public:
  bool wants(std::int64_t) const override { return true; }
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool) override {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (int y = 0; y < pc::vga::kHeight; ++y)
      for (int x = 0; x < pc::vga::kWidth; ++x) h = (h ^ frame.rgb(x, y)) * 0x100000001b3ull;
    got.emplace_back(index, h);
  }
  std::vector<std::pair<std::int64_t, std::uint64_t>> got;
};

// The whole stream.
class Stream final : public host::SoundSink {
 public:
  void sound_format(int rate_hz, int ch) override {
    rate = rate_hz;
    channels = ch;
  }
  void sound(const std::int16_t* s, std::size_t frames) override {
    samples.insert(samples.end(), s, s + frames * std::size_t(channels));
  }
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
};

// The show in one virtual run, as frame_probe and --fast --wav make it.
struct Whole {
  Frames frames;
  Stream stream;
  int code = 0;
  std::int64_t end_ns = 0;
};

Whole run_whole(std::vector<std::pair<std::int64_t, int>> keys) {
  Whole w;
  app::MachineRun::Setup setup;
  setup.sound.real_time = false;
  setup.sound.sinks = {&w.stream};
  setup.keys = std::move(keys);
  {
    app::MachineRun run(setup);
    run.frames().add(w.frames);
    run.hook_frames();
    char name[] = "glimo";
    w.code = run.main(kShow, {name, const_cast<char*>(kTune.c_str()), const_cast<char*>("11025")});
    std::fflush(stdout);
    w.end_ns = pc::now_ns();
    host::audio::advance_to(w.end_ns);
  }
  return w;
}

app::SteppedRun::Start show_start(std::int64_t from_frame = -1, std::vector<std::pair<std::int64_t, int>> keys = {}) {
  app::SteppedRun::Start start;
  start.program = &kShow;
  start.args = {kTune, std::to_string(kRate)};
  start.setup.keys = std::move(keys);
  start.from_frame = from_frame;
  return start;
}

// The samples of the stream between two boundaries.
std::vector<std::int16_t> period(const Stream& s, std::int64_t from_frame, std::int64_t to_frame) {
  const auto at = [&](std::int64_t f) {
    return std::size_t(pc::sound::frames_before(pc::frame_start_ns(f), s.rate)) * std::size_t(s.channels);
  };
  return {s.samples.begin() + std::ptrdiff_t(at(from_frame)), s.samples.begin() + std::ptrdiff_t(at(to_frame))};
}

// Each test in the build folder, where the tune is.
class SteppedRun : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::current_path(GLIMO_BUILD_DIR); }
  void TearDown() override { std::filesystem::current_path(cwd_); }

 private:
  std::filesystem::path cwd_ = std::filesystem::current_path();
};

// A key pressed at 1 s ends the show a stage later, some six seconds in.
constexpr std::int64_t kKeyFrame = 60;
const std::vector<std::pair<std::int64_t, int>> kKeys{{pc::frame_start_ns(kKeyFrame), ' '}};

TEST_F(SteppedRun, EachStepIsOneFrameAndItsPeriodOfSoundToTheEnd) {
  const Whole whole = run_whole(kKeys);
  ASSERT_EQ(whole.code, 0);
  ASSERT_GT(whole.frames.got.size(), 300u);

  Frames frames;
  app::SteppedRun run(show_start(), {&frames});
  EXPECT_EQ(run.frame(), -1);
  std::vector<std::int16_t> heard;
  std::int64_t steps = 0;
  bool sound_per_period = true;
  for (;; ++steps) {
    if (steps == kKeyFrame + 1) run.press(' ');  // standing at frame 60
    const bool going = run.step();
    heard.insert(heard.end(), run.sound().begin(), run.sound().end());
    if (!going) break;
    ASSERT_EQ(run.frame(), steps);
    if (steps > 0 && run.sound() != period(whole.stream, steps - 1, steps)) sound_per_period = false;
  }
  std::fflush(stdout);
  EXPECT_TRUE(sound_per_period);
  EXPECT_TRUE(run.ended());
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_EQ(frames.got, whole.frames.got);
  EXPECT_EQ(run.sound_rate(), kRate);
  EXPECT_EQ(run.sound_channels(), 2);
  EXPECT_EQ(heard, whole.stream.samples);
  EXPECT_FALSE(run.step());
  EXPECT_TRUE(run.sound().empty());
  EXPECT_EQ(run.keys(), kKeys);
}

TEST_F(SteppedRun, AReplayToAFrameGoesOnAsTheRunItReplays) {
  const Whole whole = run_whole(kKeys);
  // Before the key (which the replay is then given to press) and after it (which it has).
  for (const std::int64_t from : {std::int64_t(20), std::int64_t(200)}) {
    SCOPED_TRACE(from);
    Frames frames;
    app::SteppedRun run(show_start(from, from > kKeyFrame ? kKeys : std::vector<std::pair<std::int64_t, int>>{}),
                        {&frames});
    ASSERT_EQ(run.frame(), from);
    ASSERT_EQ(frames.got.size(), 1u);  // the frame it stands at, and none of the way there
    EXPECT_TRUE(run.sound().empty());
    for (std::int64_t f = from + 1; f <= from + 40; ++f) {
      if (f == kKeyFrame + 1) run.press(' ');
      ASSERT_TRUE(run.step());
      ASSERT_EQ(run.frame(), f);
      EXPECT_EQ(run.sound(), period(whole.stream, f - 1, f));
    }
    const std::vector<std::pair<std::int64_t, std::uint64_t>> expected(whole.frames.got.begin() + from,
                                                                       whole.frames.got.begin() + from + 41);
    EXPECT_EQ(frames.got, expected);
  }
}

TEST_F(SteppedRun, ARunLeftStandingEndsAndTheNextLoadsAfresh) {
  std::uint64_t first = 0;
  for (int i = 0; i < 2; ++i) {
    Frames frames;
    app::SteppedRun run(show_start(), {&frames});
    for (int f = 0; f < 100; ++f) ASSERT_TRUE(run.step());
    if (i == 0) first = frames.got.back().second;
    EXPECT_EQ(frames.got.back().second, first);
  }
  // Left before its first step, and in its replay's place.
  { app::SteppedRun run(show_start()); }
  app::SteppedRun run(show_start(50));
  EXPECT_EQ(run.frame(), 50);
}

}  // namespace
