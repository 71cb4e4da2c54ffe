// The sound output in virtual time: the WAV file follows the machine's clock frame for frame,
// silence where nothing plays, and a later source in another format is converted.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/audio.h"
#include "pc/machine.h"
#include "support/sound_files.h"

namespace {

using testing_support::read_wav;
using testing_support::ScratchDir;

class AudioOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::reset(pc::TimeKind::virtual_time);
    host::audio::configure({false, true, wav});
  }
  void TearDown() override { host::audio::shutdown(); }

  ScratchDir dir;
  std::string wav = dir.file("out.wav");
};

// A source that counts its frames: 1, 2, 3 ... on every channel.
host::audio::Source counter(int channels) {
  return [channels, n = 0](std::int16_t* out, std::size_t frames) mutable {
    for (std::size_t i = 0; i < frames; ++i, ++n)
      for (int c = 0; c < channels; ++c) out[i * std::size_t(channels) + std::size_t(c)] = std::int16_t(n + 1 + 1000 * c);
  };
}

TEST_F(AudioOutput, FileFollowsTheClockWithSilenceAroundTheSound) {
  EXPECT_TRUE(host::audio::output_available());
  pc::delay(100);
  host::audio::advance_to(pc::now_ns());
  host::audio::play(8000, 1, counter(1));
  pc::delay(1);                                // 8 frames of sound
  host::audio::advance_to(pc::now_ns() - 5);   // not yet a whole frame further
  host::audio::advance_to(pc::now_ns());
  host::audio::stop();
  pc::advance_to(pc::now_ns() + 1000333);      // 1.000333 ms: 8 frames and a part
  host::audio::advance_to(pc::now_ns());
  host::audio::advance_to(pc::now_ns() - 1000000);  // the clock never runs back
  host::audio::shutdown();

  const auto w = read_wav(wav);
  EXPECT_EQ(w.rate, 8000);
  EXPECT_EQ(w.channels, 1);
  ASSERT_EQ(w.frames(), 800u + 8u + 8u);
  for (std::size_t i = 0; i < 800; ++i) ASSERT_EQ(w.samples[i], 0);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(w.samples[800 + i], std::int16_t(i + 1));
  for (std::size_t i = 808; i < 816; ++i) EXPECT_EQ(w.samples[i], 0);
}

TEST_F(AudioOutput, LaterSourceInAnotherFormatIsConverted) {
  host::audio::play(8000, 2, counter(2));
  pc::delay(1);
  host::audio::play(4000, 1, counter(1));  // half the rate, one channel
  pc::delay(1);
  host::audio::advance_to(pc::now_ns());
  host::audio::shutdown();
  const auto w = read_wav(wav);
  ASSERT_EQ(w.frames(), 16u);
  EXPECT_EQ(w.samples[0], 1);
  EXPECT_EQ(w.samples[1], 1001);
  const std::int16_t held[8] = {1, 1, 2, 2, 3, 3, 4, 4};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(w.samples[2 * (8 + i)], held[i]) << i;
    EXPECT_EQ(w.samples[2 * (8 + i) + 1], held[i]) << i;
  }
}

TEST_F(AudioOutput, NothingPlayedNoFile) {
  pc::delay(2500);
  EXPECT_TRUE(host::audio::shutdown());
  EXPECT_FALSE(std::filesystem::exists(wav));
}

TEST_F(AudioOutput, NoOutputWithoutFileInVirtualTime) {
  host::audio::shutdown();
  host::audio::configure({false, true, ""});
  EXPECT_FALSE(host::audio::output_available());
}

// A file that cannot be made or written whole is reported at the end and not left behind, but
// a device such as /dev/full is never removed.
TEST_F(AudioOutput, FailedRecordingIsReportedAndLeavesNoFile) {
  const std::string cases[] = {dir.file("no/such/dir/x.wav"), "/dev/full"};
  for (const std::string& path : cases) {
    host::audio::shutdown();
    host::audio::configure({false, true, path});
    EXPECT_TRUE(host::audio::output_available());
    host::audio::play(8000, 1, counter(1));
    pc::delay(2000);
    host::audio::advance_to(pc::now_ns());
    EXPECT_FALSE(host::audio::shutdown()) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("no/such/dir/x.wav")));
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
