// A program on the library that starts its music some frames into the run: its video file
// still gets the run's sound, sample for sample its WAV's in the lossless file; one whose music starts later than the
// file's pictures may wait for it gets a video file without a sound track and a warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/session.h"
#include "modkit/modkit.h"
#include "pc/dos.h"
#include "support/scratch_dir.h"
#include "support/video_reader.h"
#include "support/wav_reader.h"

namespace {

int g_late_ms = 0;

// Waits, then plays its tune (named by its first argument) for two seconds.
void late_music(int, char** argv) {
  pc::delay(unsigned(g_late_ms));
  modinit();
  modvolume(255, 255, 255, 255);
  std::int16_t stat = 0;
  modsetup(argv[1], 4, 0, 8000, 7, &stat);
  if (stat != 0) pc::exit(1);
  pc::delay(2000);
  modstop();
  pc::exit(0);
}

TEST(LateMusic, TheVideoFileHasTheSoundOfMusicStartedAfterItsFirstFrame) {
  const struct {
    int late_ms;
    const char* name;
    bool track;  // the file has a sound track
  } cases[] = {{250, "late.mkv", true}, {250, "late.mp4", true}, {65000, "late.mkv", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << ", music from " << c.late_ms << " ms");
    testing_support::TuneDir dir(testing_support::TuneDir::tone);
    const std::string mkv = dir.file(c.name), wav = dir.file("late.wav");
    const bool lossless = std::string(c.name).ends_with(".mkv");
    const std::string video_file = "--video-file=" + mkv, wav_file = "--wav=" + wav;
    std::vector<std::string> args = {"late", "--fast", "--video=none", "--video-size=16x16", video_file, wav_file,
                                      dir.tune()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    g_late_ms = c.late_ms;
    const app::Program program{.name = "late", .main = late_music, .first_argument_is_a_file = true};
    testing::internal::CaptureStderr();
    const int code = app::run(int(args.size()), argv.data(), program);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << err;

    const auto w = testing_support::read_wav(wav);
    ASSERT_EQ(w.rate, 8000);
    ASSERT_GT(w.frames(), std::size_t(8000 * (c.late_ms + 2000) / 1000 - 10));
    const testing_support::DecodedVideo v = testing_support::decode_video(mkv, false);
    ASSERT_TRUE(v.ok);
    if (c.track && !lossless) {
      // AAC at 48 kHz: the whole run's length, the WAV's.
      EXPECT_EQ(v.sample_rate, 48000);
      EXPECT_NEAR(v.audio_s, double(w.frames()) / w.rate, 0.05);
    } else if (c.track) {
      EXPECT_EQ(v.sample_rate, 8000);
      EXPECT_EQ(v.channels, 2);
      EXPECT_TRUE(v.samples == w.samples) << v.samples.size() << " samples against the WAV's " << w.samples.size();
      EXPECT_EQ(err.find("no sound track"), std::string::npos) << err;
    } else {
      EXPECT_EQ(v.sample_rate, 0);
      EXPECT_NE(err.find("'" + mkv + "' has no sound track: the run's sound began too long after"), std::string::npos)
          << err;
    }
  }
}

}  // namespace
