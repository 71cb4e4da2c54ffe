// The sound output and the WAV file, its sink: the file follows the machine's clock frame for
// frame, in virtual time and in real time with or without a device, silence where nothing
// plays, and a later source in another format is converted.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "host/device_stream.h"
#include "host/files/wav.h"
#include "host/sdl/audio.h"
#include "host/sound_stream.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "support/scratch_dir.h"
#include "support/wav_reader.h"

namespace {

using testing_support::read_wav;
using testing_support::ScratchDir;

std::unique_ptr<host::WavFile> wav_file(const std::string& path) {
  std::string error;
  auto file = host::WavFile::create(path, error);
  EXPECT_TRUE(file) << error;
  return file;
}

class AudioOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::load_program(pc::TimeKind::virtual_time);
    host::audio::configure({false, true, {file.get()}});
  }
  void TearDown() override { host::audio::shutdown(); }
  // The stream so far, and the file finished.
  bool end() {
    host::audio::shutdown();
    return file->finish(pc::now_ns());
  }

  ScratchDir dir;
  std::string wav = dir.file("out.wav");
  std::unique_ptr<host::WavFile> file = wav_file(wav);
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
  ASSERT_TRUE(end());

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
  ASSERT_TRUE(end());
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

// A run that played nothing is a whole file of its silence, not a missing one.
TEST_F(AudioOutput, NothingPlayedIsSilenceForTheRunsLength) {
  pc::delay(2500);
  ASSERT_TRUE(end());
  const auto w = read_wav(wav);
  EXPECT_EQ(w.rate, host::WavFile::kSilenceRateHz);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.frames(), std::size_t(host::WavFile::kSilenceRateHz) * 5 / 2);
  for (std::int16_t s : w.samples) ASSERT_EQ(s, 0);
}

TEST_F(AudioOutput, NoOutputWithoutFileInVirtualTime) {
  host::audio::shutdown();
  host::audio::configure({false, true, {}});
  EXPECT_FALSE(host::audio::output_available());
}

// A file that cannot be made is refused when it is made, naming the reason; one that cannot be
// written whole is reported at the end with its reason and not left behind, but a device such as
// /dev/full is never removed.
TEST_F(AudioOutput, FailedRecordingIsReportedAndLeavesNoFile) {
  std::string error;
  EXPECT_FALSE(host::WavFile::create(dir.file("no/such/dir/x.wav"), error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  std::unique_ptr<host::WavFile> failing = wav_file("/dev/full");
  host::audio::shutdown();
  host::audio::configure({false, true, {failing.get()}});
  EXPECT_TRUE(host::audio::output_available());
  host::audio::play(8000, 1, counter(1));
  pc::delay(2000);
  host::audio::advance_to(pc::now_ns());
  host::audio::shutdown();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(failing->finish(pc::now_ns()));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("'/dev/full': No space left on device"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("no/such/dir/x.wav")));
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

// Real time: what the show does at an instant of its clock lands at that instant of the file,
// whether the file is written by the output's own thread alone or also by the device's callback
// (SDL's dummy driver stands in for a card, on a clock of its own), while the show's thread
// changes what the source plays.
TEST(AudioOutputRealTime, FileFollowsTheShowClock) {
  for (const bool device : {false, true}) {
    SCOPED_TRACE(device ? "with a device" : "without a device");
    if (device) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::audio::set_device(device ? &host::audio::sdl_device() : nullptr);
    pc::load_program(pc::TimeKind::real);
    ScratchDir dir;
    const std::string wav = dir.file("rt.wav");
    const auto file = wav_file(wav);
    host::audio::configure({true, device, {file.get()}});
    constexpr int kRate = 6000;
    auto due = [](std::int64_t t_ns) { return std::size_t(t_ns * kRate / 1000000000); };
    std::atomic<int> level{1000};
    auto source = [&level](std::int16_t* out, std::size_t frames) {
      for (std::size_t i = 0; i < frames; ++i) out[i] = std::int16_t(level.load());
    };

    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::int64_t open_from = pc::now_ns();
    host::audio::play(kRate, 1, source);
    const std::int64_t open_to = pc::now_ns();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::int64_t change_from = pc::now_ns();
    host::audio::advance_to(pc::now_ns());  // the sound up to now at the old level
    level.store(2000);
    const std::int64_t change_to = pc::now_ns();
    for (int i = 0; i < 20; ++i) {  // more changes, while the output's threads render
      host::audio::advance_to(pc::now_ns());
      level.store(2000 + i);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::int64_t stop_from = pc::now_ns();
    host::audio::stop();
    const std::int64_t stop_to = pc::now_ns();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::int64_t end_from = pc::now_ns();
    host::audio::shutdown();
    const std::int64_t end_to = pc::now_ns();
    ASSERT_TRUE(file->finish(pc::now_ns()));
    if (device) ::unsetenv("SDL_AUDIODRIVER");
    host::audio::set_device(nullptr);

    const auto w = read_wav(wav);
    ASSERT_EQ(w.rate, kRate);
    ASSERT_GE(w.frames(), due(end_from));
    ASSERT_LE(w.frames(), due(end_to));
    std::size_t first_sound = 0, first_changed = 0, first_silent_after = 0;
    while (first_sound < w.frames() && w.samples[first_sound] == 0) ++first_sound;
    while (first_changed < w.frames() && w.samples[first_changed] < 2000) ++first_changed;
    first_silent_after = first_changed;
    while (first_silent_after < w.frames() && w.samples[first_silent_after] != 0) ++first_silent_after;
    EXPECT_GE(first_sound, due(open_from));
    EXPECT_LE(first_sound, due(open_to));
    EXPECT_GE(first_changed, due(change_from));
    EXPECT_LE(first_changed, due(change_to));
    EXPECT_GE(first_silent_after, due(stop_from));
    EXPECT_LE(first_silent_after, due(stop_to));
    for (std::size_t i = first_silent_after; i < w.frames(); ++i) ASSERT_EQ(w.samples[i], 0) << i;
  }
  pc::load_program();
}

// A device the test reads as the device's thread would, on the machine's virtual clock.
class FakeDevice final : public host::audio::Device {
 public:
  bool present(std::string&) override { return true; }
  bool open(int, int channels, Read read, std::size_t& buffer_frames, std::string&) override {
    read_ = std::move(read);
    channels_ = channels;
    buffer_frames = kFrames;
    return true;
  }
  void close() override { read_ = nullptr; }
  void leave() override {}
  void release() override {}

  // One buffer, after the machine's clock moved on by its length.
  void play_one(int rate) {
    pc::advance_to(pc::now_ns() + std::int64_t(kFrames) * 1000000000 / rate);
    std::vector<std::int16_t> out(kFrames * std::size_t(channels_));
    read_(out.data(), kFrames);
    heard.insert(heard.end(), out.begin(), out.end());
  }

  static constexpr std::size_t kFrames = 256;
  std::vector<std::int16_t> heard;

 private:
  Read read_;
  int channels_ = 1;
};

// Two tones on both channels, from `phase` on.
host::audio::Source tones(int rate, double phase) {
  return [rate, phase, n = std::int64_t(0)](std::int16_t* out, std::size_t frames) mutable {
    for (std::size_t i = 0; i < frames; ++i, ++n) {
      const double t = double(n) / rate + phase;
      out[2 * i] = out[2 * i + 1] =
          std::int16_t(std::lround(7000 * std::sin(2 * M_PI * 220 * t) + 5000 * std::sin(2 * M_PI * 331 * t)));
    }
  };
}

// A seek on the live stream, as the program makes it: the run ends with its music playing, a
// replay in virtual time renders the new line's sound while the device reads on, and the run
// goes live. The device hears the old line on until the new one cross-fades in: no run of
// silence longer than the fade.
TEST(SoundStream, ASeekLeavesNoSilenceLongerThanTheFade) {
  constexpr int kRate = 6000;
  FakeDevice device;
  pc::load_program(pc::TimeKind::virtual_time);
  host::audio::set_device(&device);
  host::audio::configure({true, true, {}});
  host::audio::play(kRate, 2, tones(kRate, 0));
  for (int i = 0; i < 50; ++i) device.play_one(kRate);
  // The seek: the run ends, the program is loaded afresh and replayed up to the line sought,
  // the device reading meanwhile (three buffers, about an eighth of a second).
  host::audio::shutdown();
  pc::load_program(pc::TimeKind::virtual_time);
  host::audio::configure({false, true, {}, true});
  for (int i = 0; i < 3; ++i) device.play_one(kRate);
  pc::advance_to(0);
  host::audio::play(kRate, 2, tones(kRate, 0.37));
  pc::advance_to(1500000000);
  host::audio::advance_to(pc::now_ns());
  host::audio::go_live();
  for (int i = 0; i < 50; ++i) device.play_one(kRate);
  host::audio::shutdown();
  host::audio::set_device(nullptr);
  pc::load_program();

  const auto fade = std::size_t(host::DeviceStream::kFadeSeconds * kRate);
  std::size_t first = 0, run = 0, longest = 0;
  while (first < device.heard.size() / 2 && device.heard[2 * first] == 0) ++first;
  ASSERT_LT(first, std::size_t(kRate / 10));
  for (std::size_t i = first; i < device.heard.size() / 2; ++i) {
    run = device.heard[2 * i] == 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LE(longest, fade);
}

}  // namespace
