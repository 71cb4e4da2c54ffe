// A live run from --start: the show up to there runs in virtual time, exactly as --fast runs
// it, and then goes on in real time from that moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/wav_reader.h"

namespace {

namespace fs = std::filesystem;

TEST(LiveStartRealTime, RunsUpToTheStartInVirtualTimeThenLive) {
  testing_support::TuneDir dir;
  auto run = [&](const std::string& options) {
    return testing_support::run_command(
        "cd '" + dir.path().string() + "' && '" GLIMO_BINARY "' --video=none " + options + " Dorp.mod", dir);
  };
  const auto wall0 = std::chrono::steady_clock::now();
  // A key at 101 s ends the show at the next stage, about a second of it live.
  const auto live = run("--start=100 --key-at=101 --wav=live.wav --screenshot=50:lead.png --screenshot=100.5:live.png");
  const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  ASSERT_EQ(live.code, 0) << live.err;
  EXPECT_NE(live.out.find("WOW!!, That was a fantastic demo!"), std::string::npos);
  EXPECT_LT(wall_s, 60);  // not the hundred seconds before the start
  EXPECT_TRUE(fs::exists(dir.file("live.png")));

  const auto fast = run("--fast --key-at=101 --wav=fast.wav --screenshot=50:fast.png");
  ASSERT_EQ(fast.code, 0) << fast.err;
  EXPECT_TRUE(testing_support::read_bytes(dir.file("lead.png")) == testing_support::read_bytes(dir.file("fast.png")));
  // The sound file follows the show's clock, lead-in included: as long as the virtual run's.
  const auto a = testing_support::read_wav(dir.file("live.wav")), b = testing_support::read_wav(dir.file("fast.wav"));
  EXPECT_EQ(a.rate, b.rate);
  EXPECT_NEAR(double(a.frames()) / a.rate, double(b.frames()) / b.rate, 0.2);
  const std::size_t lead = std::size_t(99 * b.rate) * std::size_t(b.channels);
  ASSERT_GE(a.samples.size(), lead);
  ASSERT_GE(b.samples.size(), lead);
  EXPECT_TRUE(std::equal(a.samples.begin(), a.samples.begin() + std::ptrdiff_t(lead), b.samples.begin()));
}

// A live run on SDL's disk driver, a device on a clock of its own (about 1 % fast): the device
// is opened once, with no probe before it, and left to the process's exit; what it played has
// no silence inside the music.
TEST(LiveStartRealTime, TheDeviceIsOpenedOnceAndGetsTheMusicWithoutGaps) {
  testing_support::TuneDir dir;
  const auto r = testing_support::run_command(
      "cd '" + dir.path().string() +
          "' && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=device.raw GLIMO_AUDIO_OPENS=opens.txt "
          "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='" GLIMO_AUDIO_OPENS_LIB "' '" GLIMO_BINARY
          "' --video=none --start=100 --key-at=108 --wav=live.wav Dorp.mod",
      dir);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto opens = testing_support::read_bytes(dir.file("opens.txt"));
  EXPECT_EQ(std::string(opens.begin(), opens.end()), "opened 1 closed 0\n");

  // The music from the start on has no silence of 16 frames or more, up to the music's stop
  // (after which the file goes on with the silence up to the exit, as long as that takes)...
  const auto wav = testing_support::read_wav(dir.file("live.wav"));
  ASSERT_EQ(wav.channels, 2);
  auto silent = [](const std::vector<std::int16_t>& s, std::size_t i) { return s[2 * i] == 0 && s[2 * i + 1] == 0; };
  auto longest_silence = [&](const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    std::size_t longest = 0, run = 0;
    for (std::size_t i = from; i < to; ++i) {
      run = silent(s, i) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    return longest;
  };
  std::size_t music_end = wav.frames();
  while (music_end > 0 && silent(wav.samples, music_end - 1)) --music_end;
  ASSERT_GT(music_end, std::size_t(105 * wav.rate));
  ASSERT_LT(longest_silence(wav.samples, std::size_t(100 * wav.rate), music_end), 16u);
  // ... and neither has what the device played, from its first sound to its last.
  const auto raw = testing_support::read_bytes(dir.file("device.raw"));
  std::vector<std::int16_t> played(raw.size() / 2);
  std::memcpy(played.data(), raw.data(), played.size() * 2);
  const std::size_t frames = played.size() / 2;
  std::size_t first = 0, last = frames;
  while (first < frames && silent(played, first)) ++first;
  while (last > first && silent(played, last - 1)) --last;
  ASSERT_GT(last - first, std::size_t(5 * wav.rate));
  EXPECT_LT(longest_silence(played, first, last), 16u);
}

}  // namespace
