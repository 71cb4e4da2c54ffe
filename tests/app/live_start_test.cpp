// A live run from --start: the show up to there runs in virtual time, exactly as --fast runs
// it, and then goes on in real time from that moment.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/sound_files.h"

namespace {

namespace fs = std::filesystem;

TEST(LiveStartRealTime, RunsUpToTheStartInVirtualTimeThenLive) {
  testing_support::ScratchDir dir;
  fs::copy_file(fs::path(GLIMO_BINARY).parent_path() / "Dorp.mod", dir.path() / "Dorp.mod");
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

}  // namespace
