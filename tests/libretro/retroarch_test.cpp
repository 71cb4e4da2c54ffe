// The core under RetroArch, with null drivers (no display, no sound device): its screenshot of a
// frame and its recording (FFV1 pictures, 16-bit PCM, both lossless) hold the frames and the
// samples of the program's own run in virtual time, with run-ahead (a state loaded every frame)
// too. Every RetroArch call gets a home of its own, where it writes its configuration.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/sound.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/video_reader.h"
#include "support/wav_reader.h"

namespace {

using testing_support::ScratchDir;

const std::string kBuild = GLIMO_BUILD_DIR;
constexpr std::size_t kPixels = std::size_t(pc::vga::kWidth) * pc::vga::kHeight;

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// RetroArch in `dir` with the core's options given, for `frames` frames, with more arguments.
void retroarch(const ScratchDir& dir, const std::string& options, int frames, const std::string& more) {
  write_text(dir.file("options.cfg"), options);
  write_text(dir.file("retroarch.cfg"),
                              "video_driver = \"null\"\naudio_driver = \"null\"\ninput_driver = \"null\"\n"
                              "joypad_driver = \"null\"\nmenu_driver = \"null\"\nrecord_driver = \"ffmpeg\"\n"
                              "video_vsync = \"false\"\naudio_sync = \"false\"\ngamemode_enable = \"false\"\n"
                              "config_save_on_exit = \"false\"\nhistory_list_enable = \"false\"\n"
                              "global_core_options = \"true\"\ncore_options_path = \"" +
                                  dir.file("options.cfg") + "\"\n");
  // Without a session bus, the library RetroArch asks for its game mode would abort on a failed
  // check of D-Bus's; non-fatal, it only says so. A sanitizer build's core comes with its
  // runtime (RetroArch's own leaks are not the core's).
  const std::string runtimes = GLIMO_SANITIZER_RUNTIMES;
  const std::string sanitizer =
      runtimes.empty() ? "" : "LD_PRELOAD='" + runtimes + "' ASAN_OPTIONS=detect_leaks=0 ";
  const auto run = testing_support::run_command("cd " + dir.path().string() + " && mkdir -p home && " + sanitizer +
                                                    "HOME=" + dir.file("home") + " DBUS_FATAL_WARNINGS=0 retroarch -c " +
                                                    dir.file("retroarch.cfg") + " -L " + kBuild +
                                                    "/glimo_libretro.so --max-frames=" + std::to_string(frames) +
                                                    " " + more,
                                                dir);
  ASSERT_EQ(run.code, 0) << run.err;
}

// Raw frames of the program's own run (0x00RRGGBB); a key after the last ends the show soon. The
// program's runs start in the build folder and name the tune alone: its path may be longer than
// the show takes a tune name.
std::vector<std::vector<std::uint32_t>> probe_frames(std::int64_t first, std::int64_t count, const std::string& args) {
  ScratchDir dir;
  std::string command = "cd " + kBuild + " && ./frame_probe " + dir.path().string() +
                        " --key=" + std::to_string(pc::frame_start_ns(first + count)) + ":32";
  for (std::int64_t f = first; f < first + count; ++f) command += " --frame=" + std::to_string(f);
  const auto run = testing_support::run_command(command + " -- " + args, dir);
  EXPECT_EQ(run.code, 0) << run.err;
  const std::vector<std::uint8_t> raw = testing_support::read_bytes(dir.file("frames.raw"));
  std::vector<std::vector<std::uint32_t>> frames;
  for (std::size_t at = 0; at + 4 * kPixels <= raw.size(); at += 4 * kPixels) {
    std::vector<std::uint32_t> f(kPixels);
    for (std::size_t i = 0; i < kPixels; ++i)
      f[i] = std::uint32_t(raw[at + 4 * i]) | std::uint32_t(raw[at + 4 * i + 1]) << 8 |
             std::uint32_t(raw[at + 4 * i + 2]) << 16;
    frames.push_back(std::move(f));
  }
  return frames;
}

std::vector<std::uint32_t> from_rgb24(const std::uint8_t* rgb) {
  std::vector<std::uint32_t> f(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i)
    f[i] = std::uint32_t(rgb[3 * i]) << 16 | std::uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  return f;
}

TEST(RetroArch, TheScreenshotIsTheFrameOfTheProgramsRun) {
  ScratchDir dir;
  retroarch(dir, "glimo_mix_rate = \"11025\"\n", 1000,
            "--max-frames-ss --max-frames-ss-path=" + dir.file("shot.png"));
  png_image shot{};
  shot.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&shot, dir.file("shot.png").c_str()));
  shot.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(shot));
  ASSERT_TRUE(png_image_finish_read(&shot, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(shot.width, 320u);
  ASSERT_EQ(shot.height, 480u);
  // The thousandth frame shown is the run's frame 999.
  const auto expected = probe_frames(999, 1, "Dorp.mod 11025");
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_TRUE(from_rgb24(rgb.data()) == expected[0]);
}

TEST(RetroArch, TheRecordingHoldsTheFramesAndSamplesOfTheProgramsRun) {
  ScratchDir dir;
  write_text(dir.file("record.cfg"), "vcodec = ffv1\nacodec = pcm_s16le\npix_fmt = bgr0\n");
  // From 200 s on, where the sky bounces and the water shimmers.
  constexpr int kFrames = 90;
  retroarch(dir, "glimo_mix_rate = \"22050\"\nglimo_start = \"200\"\n", kFrames,
            "--record=" + dir.file("rec.mkv") + " --recordconfig=" + dir.file("record.cfg"));
  const testing_support::DecodedVideo video = testing_support::decode_video(dir.file("rec.mkv"));
  ASSERT_TRUE(video.ok);
  EXPECT_EQ(video.video_codec, "ffv1");
  EXPECT_EQ(video.audio_codec, "pcm_s16le");
  ASSERT_EQ(video.width, 320);
  ASSERT_EQ(video.height, 480);
  ASSERT_EQ(video.frames.size(), std::size_t(kFrames));

  const std::int64_t first = pc::frame_at(200000000000);
  const auto expected = probe_frames(first, kFrames, "Dorp.mod 22050");
  ASSERT_EQ(expected.size(), std::size_t(kFrames));
  int differing = 0;
  for (int k = 0; k < kFrames; ++k) differing += from_rgb24(video.frames[std::size_t(k)].data()) != expected[std::size_t(k)];
  EXPECT_EQ(differing, 0);

  // The first frame is where the run starts; the sound follows from there, frame by frame.
  ScratchDir wav_dir;
  const auto run = testing_support::run_command(
      "cd " + kBuild + " && SDL_AUDIODRIVER=dummy ./glimo --fast --video=none --key-at=202 --wav=" + wav_dir.file("w.wav") +
          " Dorp.mod 22050",
      wav_dir);
  ASSERT_EQ(run.code, 0) << run.err;
  const testing_support::Wav wav = testing_support::read_wav(wav_dir.file("w.wav"));
  const auto at = [](std::int64_t frame) {
    return std::ptrdiff_t(2 * pc::sound::frames_before(pc::frame_start_ns(frame), 22050));
  };
  const std::vector<std::int16_t> samples(wav.samples.begin() + at(first), wav.samples.begin() + at(first + kFrames - 1));
  EXPECT_EQ(video.sample_rate, 22050);
  EXPECT_EQ(video.channels, 2);
  EXPECT_TRUE(video.samples == samples) << video.samples.size() << " samples recorded, " << samples.size() << " played";
}

// Run-ahead loads a state at every frame it shows (RetroArch offers it to a core in its cores
// folder whose info file says its states are deterministic): each picture is the program's frame
// two on, its sound the program's stream, from the run-ahead frames RetroArch lets be heard.
TEST(RetroArch, RunAheadShowsTheProgramsFramesAhead) {
  ScratchDir dir;
  write_text(dir.file("record.cfg"), "vcodec = ffv1\nacodec = pcm_s16le\npix_fmt = bgr0\n");
  write_text(dir.file("ahead.cfg"), "run_ahead_enabled = \"true\"\nrun_ahead_frames = \"2\"\n"
                                    "run_ahead_secondary_instance = \"false\"\nlibretro_info_path = \"" + kBuild +
                                        "\"\nlibretro_directory = \"" + kBuild + "\"\n");
  constexpr int kFrames = 40;
  retroarch(dir, "glimo_mix_rate = \"22050\"\nglimo_start = \"100\"\n", kFrames,
            "--record=" + dir.file("rec.mkv") + " --recordconfig=" + dir.file("record.cfg") +
                " --appendconfig=" + dir.file("ahead.cfg"));
  const testing_support::DecodedVideo video = testing_support::decode_video(dir.file("rec.mkv"));
  ASSERT_TRUE(video.ok);
  ASSERT_EQ(video.frames.size(), std::size_t(kFrames));
  const std::int64_t first = pc::frame_at(100000000000);
  const auto expected = probe_frames(first + 2, kFrames, "Dorp.mod 22050");
  int differing = 0;
  for (int k = 0; k < kFrames; ++k) differing += from_rgb24(video.frames[std::size_t(k)].data()) != expected[std::size_t(k)];
  EXPECT_EQ(differing, 0);

  ScratchDir wav_dir;
  const auto run = testing_support::run_command(
      "cd " + kBuild + " && SDL_AUDIODRIVER=dummy ./glimo --fast --video=none --key-at=102 --wav=" + wav_dir.file("w.wav") +
          " Dorp.mod 22050",
      wav_dir);
  ASSERT_EQ(run.code, 0) << run.err;
  const testing_support::Wav wav = testing_support::read_wav(wav_dir.file("w.wav"));
  const auto at = [](std::int64_t frame) {
    return std::ptrdiff_t(2 * pc::sound::frames_before(pc::frame_start_ns(frame), 22050));
  };
  const std::vector<std::int16_t> samples(wav.samples.begin() + at(first + 1), wav.samples.begin() + at(first + kFrames + 1));
  EXPECT_TRUE(video.samples == samples) << video.samples.size() << " samples recorded, " << samples.size() << " played";
}

}  // namespace
