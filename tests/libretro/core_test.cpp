// The core under a frontend of the tests' own: frame for frame and sample for sample the run the
// program makes in virtual time (frame_probe's frames, --wav's sound), with the device, mix rate
// and mixing of the options; save states that go on as the run they were taken from, in the
// same session or a new one; the viewer's seek and pause; the gallery; a tune that cannot play.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/seek_steps.h"
#include "libretro/frontend.h"
#include "pc/machine.h"
#include "pc/sound.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/wav_reader.h"

namespace {

using testing_support::Frontend;
using testing_support::ScratchDir;

const std::string kBuild = GLIMO_BUILD_DIR;
const std::string kCore = kBuild + "/glimo_libretro.so";
const std::string kTune = kBuild + "/Dorp.mod";

constexpr unsigned kA = 1u << RETRO_DEVICE_ID_JOYPAD_A;
constexpr unsigned kStart = 1u << RETRO_DEVICE_ID_JOYPAD_START;
constexpr unsigned kR = 1u << RETRO_DEVICE_ID_JOYPAD_R;

using Picture = std::vector<std::uint32_t>;

// frame_probe's hash of a run's frames: FNV-1a over each frame's colours, a frame that repeats
// the one before adding only a mark.
struct FrameHash {
  void add(const Picture& p) {
    if (p == last) {
      hash = (hash ^ 0x5A5A5A5Au) * 0x100000001b3ull;
    } else {
      for (const std::uint32_t v : p) hash = (hash ^ v) * 0x100000001b3ull;
      last = p;
    }
    ++frames;
  }
  std::uint64_t hash = 0xcbf29ce484222325ull;
  std::int64_t frames = 0;
  Picture last;
};

// The program's own run in virtual time, by frame_probe: its report and the frames asked for. The
// program's runs start in the build folder and name the tune alone: its path may be longer than
// the show takes a tune name.
struct Probe {
  std::int64_t frames = 0;
  std::uint64_t hash = 0;
  std::vector<Picture> raw;
};

// With `whole` false a key after the last frame asked for ends the show soon after it.
Probe frame_probe(const std::vector<std::int64_t>& frames, const std::string& args, bool whole = false) {
  ScratchDir dir;
  std::string command = "cd " + kBuild + " && ./frame_probe " + dir.path().string();
  if (!whole)
    command += " --key=" + std::to_string(pc::frame_start_ns(*std::max_element(frames.begin(), frames.end()) + 1)) + ":32";
  for (const std::int64_t f : frames) command += " --frame=" + std::to_string(f);
  const auto run = testing_support::run_command(command + " -- " + args, dir);
  EXPECT_EQ(run.code, 0) << run.err;
  Probe p;
  const std::string report = testing_support::text_of(dir.file("report.txt"));
  unsigned long long hash = 0;
  long long count = 0;
  EXPECT_EQ(std::sscanf(report.c_str(), "frames %lld\nhash %llx", &count, &hash), 2) << report;
  p.frames = count;
  p.hash = hash;
  const std::vector<std::uint8_t> raw = testing_support::read_bytes(dir.file("frames.raw"));
  const std::size_t size = std::size_t(pc::vga::kWidth) * pc::vga::kHeight;
  for (std::size_t at = 0; at + 4 * size <= raw.size(); at += 4 * size) {
    Picture pic(size);
    for (std::size_t i = 0; i < size; ++i)
      pic[i] = std::uint32_t(raw[at + 4 * i]) | std::uint32_t(raw[at + 4 * i + 1]) << 8 |
               std::uint32_t(raw[at + 4 * i + 2]) << 16;
    p.raw.push_back(std::move(pic));
  }
  return p;
}

// The program's sound file of a run in virtual time (the shell command after "glimo --fast"),
// ended by a key at `key_at` seconds (0: none).
testing_support::Wav program_wav(const std::string& options_and_args, const std::string& input = "", int key_at = 0) {
  ScratchDir dir;
  const std::string wav = dir.file("w.wav");
  const std::string feed = input.empty() ? "" : "printf '" + input + "' | ";
  const auto run = testing_support::run_command(
      "cd " + kBuild + " && " + feed + "SDL_AUDIODRIVER=dummy ./glimo --fast --video=none --wav=" + wav +
          (key_at > 0 ? " --key-at=" + std::to_string(key_at) : std::string()) + " " + options_and_args,
      dir);
  EXPECT_EQ(run.code, 0) << run.err;
  return testing_support::read_wav(wav);
}

// The program's stream as the core gives it: stereo, a mono stream on both sides.
std::vector<std::int16_t> stereo(const testing_support::Wav& w, std::size_t frames) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i < std::min(frames, w.frames()); ++i) {
    out.push_back(w.samples[i * std::size_t(w.channels)]);
    out.push_back(w.samples[i * std::size_t(w.channels) + std::size_t(w.channels) - 1]);
  }
  return out;
}

// What a stretch of the core's run showed and played.
struct Stretch {
  FrameHash frames;
  std::vector<std::int16_t> sound;
  bool operator==(const Stretch& o) const { return frames.hash == o.frames.hash && frames.frames == o.frames.frames && sound == o.sound; }
};

// Frames until the core asks to shut down (the program's end), the first with `buttons`.
Stretch to_the_end(Frontend& fe, unsigned buttons = 0) {
  Stretch s;
  const std::size_t from = fe.sound.size();
  for (int i = 0; i < 30000 && !fe.shutdown; ++i) {
    fe.frame(i == 0 ? buttons : 0);
    if (!fe.shutdown) s.frames.add(fe.picture);
  }
  EXPECT_TRUE(fe.shutdown);
  s.sound.assign(fe.sound.begin() + std::ptrdiff_t(from), fe.sound.end());
  return s;
}

TEST(Core, RunsTheShowFrameForFrameAndSampleForSampleAsTheProgramDoes) {
  // A tune whose path is longer than the show takes a tune name.
  ScratchDir dir;
  const std::filesystem::path deep = dir.path() / "a folder with a long name" / "and another";
  std::filesystem::create_directories(deep);
  std::filesystem::copy_file(kTune, deep / "Dorp.mod");
  const std::string content = (deep / "Dorp.mod").string();
  ASSERT_GT(content.size(), 40u);

  Frontend fe(kCore);
  fe.options["glimo_mix_rate"] = "22050";
  ASSERT_TRUE(fe.load(content.c_str()));
  EXPECT_EQ(fe.pixel_format, RETRO_PIXEL_FORMAT_XRGB8888);
  EXPECT_EQ(fe.av.geometry.base_width, 320u);
  EXPECT_EQ(fe.av.geometry.base_height, 480u);
  EXPECT_FLOAT_EQ(fe.av.geometry.aspect_ratio, 4.0f / 3.0f);
  EXPECT_DOUBLE_EQ(fe.av.timing.fps, 1007.0 / 16.8);
  EXPECT_EQ(fe.av.timing.sample_rate, 22050.0);

  const std::vector<std::int64_t> looked_at{0, 700, 12000, 24000};
  const Probe probe = frame_probe(looked_at, "Dorp.mod 22050", true);
  FrameHash hash;
  std::vector<Picture> raw;
  while (!fe.shutdown && fe.frames_run < 30000) {
    fe.frame();
    if (fe.shutdown) break;  // the program ended between two boundaries: no new frame
    if (std::find(looked_at.begin(), looked_at.end(), hash.frames) != looked_at.end()) raw.push_back(fe.picture);
    hash.add(fe.picture);
  }
  EXPECT_EQ(fe.width, 320u);
  EXPECT_EQ(fe.height, 480u);
  EXPECT_EQ(hash.frames, probe.frames);
  EXPECT_EQ(hash.hash, probe.hash);
  ASSERT_EQ(raw.size(), probe.raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) EXPECT_TRUE(raw[i] == probe.raw[i]) << "frame " << looked_at[i];

  const testing_support::Wav wav = program_wav("Dorp.mod 22050");
  ASSERT_EQ(wav.channels, 2);
  EXPECT_EQ(fe.sound.size(), wav.samples.size());
  EXPECT_TRUE(fe.sound == wav.samples);
}

TEST(Core, ASaveStateGoesOnAsTheRunItWasTakenFrom) {
  Frontend fe(kCore);
  fe.options["glimo_mix_rate"] = "11025";
  ASSERT_TRUE(fe.load());
  for (int i = 0; i < 600; ++i) fe.frame();
  const std::vector<std::uint8_t> before_key = fe.save();
  ASSERT_EQ(before_key.size(), fe.save().size());
  ASSERT_FALSE(before_key.empty());
  // A pad button is a key for the show, which ends it a stage later.
  fe.frame(kA);
  for (int i = 0; i < 100; ++i) fe.frame();
  const std::vector<std::uint8_t> with_key = fe.save();
  const Stretch rest = to_the_end(fe);
  ASSERT_GT(rest.frames.frames, 100);

  fe.shutdown = false;
  EXPECT_TRUE(fe.restore(with_key));
  EXPECT_TRUE(to_the_end(fe) == rest);

  // The state before the key, with the key given again, comes to the same end.
  fe.shutdown = false;
  EXPECT_TRUE(fe.restore(before_key));
  for (int i = 0; i < 101; ++i) fe.frame(i == 0 ? kA : 0);
  EXPECT_TRUE(to_the_end(fe) == rest);

  // In a session of its own.
  fe.unload();
  fe.shutdown = false;
  ASSERT_TRUE(fe.load());
  EXPECT_TRUE(fe.restore(with_key));
  EXPECT_TRUE(to_the_end(fe) == rest);

  // Bytes that are not a state, and a state of another program, are refused.
  std::vector<std::uint8_t> garbage = with_key;
  garbage[0] ^= 0xFF;
  EXPECT_FALSE(fe.restore(garbage));
  fe.unload();
  fe.options["glimo_program"] = "gallery";
  ASSERT_TRUE(fe.load());
  EXPECT_FALSE(fe.restore(with_key));
}

TEST(Core, TheSoundOptionsPlayAsTheProgramsArguments) {
  struct Case {
    std::map<std::string, std::string> options;
    std::string program;  // the program's options and arguments
    std::string typed;    // at its device menu
    double rate;
  };
  const std::vector<Case> cases{
      {{{"glimo_device", "speaker"}}, "", "a", 48000},
      {{{"glimo_mix_rate", "44100"}, {"glimo_interpolation", "spline"}, {"glimo_separation", "100"}},
       "--interpolation=spline --separation=100 Dorp.mod 44100",
       "",
       44100},
      {{{"glimo_mix_rate", "8000"}, {"glimo_interpolation", "linear"}, {"glimo_separation", "0"}},
       "--interpolation=linear --separation=0 Dorp.mod 8000",
       "",
       8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + c.typed);
    Frontend fe(kCore);
    fe.options = c.options;
    ASSERT_TRUE(fe.load());
    EXPECT_EQ(fe.av.timing.sample_rate, c.rate);
    for (int i = 0; i < 900; ++i) fe.frame();
    const testing_support::Wav wav = program_wav(c.program, c.typed, 16);
    EXPECT_EQ(wav.rate, int(c.rate));
    EXPECT_TRUE(fe.sound == stereo(wav, fe.sound.size() / 2));
  }
}

TEST(Core, AnOptionChangedMidRunKeepsTheMomentAndChangesTheSound) {
  Frontend fe(kCore);
  ASSERT_TRUE(fe.load());
  for (int i = 0; i < 300; ++i) fe.frame();
  fe.options["glimo_mix_rate"] = "16000";
  fe.options["glimo_separation"] = "0";
  fe.changed();
  const Probe probe = frame_probe({300, 400}, "Dorp.mod 16000");
  fe.frame();
  EXPECT_EQ(fe.av.timing.sample_rate, 16000.0);
  EXPECT_TRUE(fe.picture == probe.raw[0]);
  const std::size_t from = fe.sound.size();
  for (int i = 0; i < 100; ++i) fe.frame();
  EXPECT_TRUE(fe.picture == probe.raw[1]);
  const testing_support::Wav wav = program_wav("--separation=0 Dorp.mod 16000", "", 7);
  const std::vector<std::int16_t> all = stereo(wav, wav.frames());
  const auto sample = [](std::int64_t frame) {
    return std::size_t(2 * pc::sound::frames_before(pc::frame_start_ns(frame), 16000));
  };
  const std::vector<std::int16_t> expected(all.begin() + std::ptrdiff_t(sample(300)),
                                           all.begin() + std::ptrdiff_t(sample(400)));
  EXPECT_TRUE(std::vector<std::int16_t>(fe.sound.begin() + std::ptrdiff_t(from), fe.sound.end()) == expected);
}

TEST(Core, TheViewersKeysPauseAndSeek) {
  Frontend fe(kCore);
  ASSERT_TRUE(fe.load());
  for (int i = 0; i < 100; ++i) fe.frame();  // frames 0 to 99
  // Next line, from the keyboard and from the pad: the first frame after each is the line's.
  const std::int64_t one = pc::frame_at(app::line_to_seek(pc::frame_start_ns(99), 1));
  const std::int64_t two = pc::frame_at(app::line_to_seek(pc::frame_start_ns(one + 9), 1));
  const Probe probe = frame_probe({one, one + 9, one + 10, two}, "Dorp.mod");
  fe.frame(0, {RETROK_PAGEDOWN});
  EXPECT_TRUE(fe.picture == probe.raw[0]);
  EXPECT_EQ(fe.messages.back(), "intro line 2 of 7 - 0:03");
  for (int i = 0; i < 9; ++i) fe.frame();
  EXPECT_TRUE(fe.picture == probe.raw[1]);
  // Paused: the picture stands, the sound is silent, then it goes on where it stood.
  const std::size_t from = fe.sound.size();
  fe.frame(kStart);
  for (int i = 0; i < 30; ++i) fe.frame();
  EXPECT_TRUE(fe.picture == probe.raw[1]);
  EXPECT_GT(fe.sound.size(), from + 2 * 30 * 99);
  EXPECT_EQ(std::count(fe.sound.begin() + std::ptrdiff_t(from), fe.sound.end(), 0),
            std::ptrdiff_t(fe.sound.size() - from));
  fe.frame(kStart);
  EXPECT_TRUE(fe.picture == probe.raw[2]);
  fe.frame(kR);
  fe.frame();
  EXPECT_TRUE(fe.picture == probe.raw[3]);
}

TEST(Core, RunsTheGalleryAsItsProgramDoes) {
  ScratchDir dir;
  const auto run = testing_support::run_command(
      "cd " + kBuild + " && ./glimo-gallery --fast --video=none --screenshot=7:" + dir.file("g.png"), dir);
  ASSERT_EQ(run.code, 0) << run.err;
  png_image shot{};
  shot.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&shot, dir.file("g.png").c_str()));
  shot.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(shot));
  ASSERT_TRUE(png_image_finish_read(&shot, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(shot.width, 640u);
  Frontend fe(kCore);
  fe.options["glimo_program"] = "gallery";
  ASSERT_TRUE(fe.load());
  for (std::int64_t f = 0; f <= pc::frame_at(7000000000); ++f) fe.frame();
  int differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 320; ++x) {
      // Each pixel two dots wide in the screenshot.
      const std::uint8_t* c = &rgb[(std::size_t(y) * 640 + 2 * std::size_t(x)) * 3];
      differing += fe.picture[std::size_t(y) * 320 + std::size_t(x)] != std::uint32_t(c[0] << 16 | c[1] << 8 | c[2]);
    }
  EXPECT_EQ(differing, 0);
  // No sound card is opened: silence at the mix rate, a frame's worth each frame.
  EXPECT_EQ(fe.sound.size(), 2 * std::size_t(pc::sound::frames_before(pc::frame_start_ns(pc::frame_at(7000000000)), 6000)));
}

TEST(Core, ATuneThatCannotPlayIsRefusedAtTheLoad) {
  ScratchDir dir;
  const std::string not_a_mod = dir.file("song.mod");
  std::FILE* f = std::fopen(not_a_mod.c_str(), "w");
  std::fputs("not a module at all", f);
  std::fclose(f);
  Frontend fe(kCore);
  EXPECT_FALSE(fe.load(not_a_mod.c_str()));
  ASSERT_FALSE(fe.log.empty());
  EXPECT_NE(fe.log.back().find("exit status 1"), std::string::npos) << fe.log.back();
  // The core stays usable.
  EXPECT_TRUE(fe.load());
}

}  // namespace
