// Video files of the show, made by the program and read back with libavformat/libavcodec:
// their length and frame rate, pictures equal to the screenshots of the same moments, the
// sound track equal to the WAV of the same run, and the same file from the same command.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>

#include "host/scaler.h"
#include "pc/machine.h"
#include "pc/sound.h"
#include "show/show_model.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/screenshot_frame.h"
#include "support/terminal_screen.h"
#include "support/video_reader.h"
#include "support/wav_reader.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DecodedVideo;
using testing_support::decode_video;

constexpr double kFrameS = double(pc::kFrameNsNum) / double(pc::kFrameNsDen) / 1e9;  // the adapter's frame period

// The frame whose boundary is the last one at or before t seconds.
std::int64_t frame_at(double t) { return pc::frame_at(std::llround(t * 1e9)); }
double frame_time(std::int64_t n) { return double(pc::frame_start_ns(n)) / 1e9; }

// Peak signal to noise ratio of RGB24 pictures, in dB.
double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  double sum = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

class VideoFile : public ::testing::Test {
 protected:
  testing_support::RunResult run(const std::string& options) {
    return testing_support::run_command(
        "cd '" + dir_.path().string() + "' && '" GLIMO_BINARY "' --video=none " + options + " Dorp.mod", dir_);
  }
  std::string path(const std::string& name) const { return dir_.file(name); }
  static std::string shot(double t, const std::string& name) {
    std::ostringstream o;
    o << " --screenshot=" << t << ":" << name;
    return o.str();
  }

  // Decoded picture k equals the screenshot in `png` (640 x 480).
  void expect_frame_is_screenshot(const DecodedVideo& v, std::int64_t k, const std::string& png) {
    const auto img = show_model::read_png(path(png));
    ASSERT_TRUE(img) << png;
    ASSERT_LT(k, std::int64_t(v.frames.size())) << png;
    ASSERT_EQ(v.width, 640);
    ASSERT_EQ(v.height, 480);
    EXPECT_TRUE(v.frames[std::size_t(k)] == img->rgb) << "frame " << k << " differs from " << png;
  }

  testing_support::TuneDir dir_;
};

// A range of the lossless file: from the frame shown at 20 s (the intro's shimmer and bounce
// running) to 26 s. Every picture is the screenshot of its moment, the sound the WAV's slice.
TEST_F(VideoFile, LosslessRangeHoldsTheScreenshotsAndTheSound) {
  const double times[] = {20.0, 20.5, 23.21, 25.99};
  std::string options = "--video-file=v.mkv --start=20 --duration=6 --wav=a.wav";
  for (const double t : times) options += shot(t, "s" + std::to_string(int(t * 100)) + ".png");
  const auto r = run(options);
  ASSERT_EQ(r.code, 0) << r.err;

  const DecodedVideo v = decode_video(path("v.mkv"));
  ASSERT_TRUE(v.ok);
  EXPECT_EQ(v.format, "matroska,webm");
  EXPECT_EQ(v.video_codec, "ffv1");
  EXPECT_EQ(v.audio_codec, "flac");
  EXPECT_EQ(v.frame_rate.num, 5035);
  EXPECT_EQ(v.frame_rate.den, 84);
  const std::int64_t first = frame_at(20);
  EXPECT_NEAR(v.video_s(), 26 - frame_time(first), kFrameS);
  for (const double t : times) expect_frame_is_screenshot(v, frame_at(t) - first, "s" + std::to_string(int(t * 100)) + ".png");

  const auto wav = testing_support::read_wav(path("a.wav"));
  ASSERT_EQ(v.sample_rate, wav.rate);
  ASSERT_EQ(v.channels, wav.channels);
  const auto s0 = std::size_t(pc::sound::frames_before(pc::frame_start_ns(first), wav.rate)) * std::size_t(wav.channels);
  const auto s1 = std::size_t(26 * wav.rate) * std::size_t(wav.channels);
  ASSERT_LE(s1, wav.samples.size());
  EXPECT_TRUE(v.samples == std::vector<std::int16_t>(wav.samples.begin() + std::ptrdiff_t(s0),
                                                     wav.samples.begin() + std::ptrdiff_t(s1)));
  EXPECT_NEAR(v.audio_s, 26 - frame_time(first), kFrameS);
}

// The whole show, small: as long as the show (its WAV), every sample the WAV's.
TEST_F(VideoFile, WholeShowLastsAsLongAsTheShow) {
  const auto r = run("--video-file=v.mkv --video-size=80x60 --wav=a.wav" + shot(300, "s.png"));
  ASSERT_EQ(r.code, 0) << r.err;
  const DecodedVideo v = decode_video(path("v.mkv"), false);
  const auto wav = testing_support::read_wav(path("a.wav"));
  const double show_s = double(wav.frames()) / wav.rate;
  EXPECT_GT(show_s, 400);
  EXPECT_EQ(v.width, 80);
  EXPECT_EQ(v.height, 60);
  EXPECT_NEAR(v.video_s(), show_s, kFrameS);
  EXPECT_EQ(v.frame_times_s.size(), std::size_t(frame_at(show_s - 1e-9) + 1));
  EXPECT_TRUE(v.samples == wav.samples);
}

// Scaled up, the file's picture is the window's of the same size dot for dot: the frame of the
// screenshot drawn as the window draws it (the pixel under each dot's centre).
TEST_F(VideoFile, ScaledAsTheWindowScales) {
  for (const auto& [w, h] : {std::pair{1440, 1080}, std::pair{2880, 2160}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const auto r = run("--video-file=v.mkv --video-size=" + std::to_string(w) + "x" + std::to_string(h) +
                       " --start=30 --duration=0.02" + shot(30, "s.png"));
    ASSERT_EQ(r.code, 0) << r.err;
    const DecodedVideo v = decode_video(path("v.mkv"));
    const auto img = show_model::read_png(path("s.png"));
    ASSERT_TRUE(img);
    ASSERT_FALSE(v.frames.empty());
    ASSERT_EQ(v.width, w);
    ASSERT_EQ(v.height, h);
    const auto frame = testing_support::frame_of_screenshot(*img);
    host::Scaler window;
    window.resize(w, h, host::Fit::letterbox);
    ASSERT_EQ(window.placement(), (host::Placement{0, 0, w, h}));
    std::vector<std::uint32_t> dots(std::size_t(w) * std::size_t(h));
    window.draw<std::uint32_t>(*frame, frame->palette.data(), 0, dots.data(), std::size_t(w) * 4);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < dots.size(); ++i) {
      const std::uint8_t* got = &v.frames[0][i * 3];
      wrong += (std::uint32_t(got[0]) << 16 | std::uint32_t(got[1]) << 8 | got[2]) != dots[i];
    }
    EXPECT_EQ(wrong, 0u);
  }
}

// The MP4 for video sites: H.264 4:2:0 flagged full range, AAC at 48 kHz, the adapter's rate,
// the range's length, and the picture close to the screenshot.
TEST_F(VideoFile, Mp4IsH264AndAacAtTheAdaptersRate) {
  const auto r = run("--video-file=v.mp4 --start=100 --end=103" + shot(101, "s.png"));
  ASSERT_EQ(r.code, 0) << r.err;
  const DecodedVideo v = decode_video(path("v.mp4"));
  EXPECT_EQ(v.video_codec, "h264");
  EXPECT_EQ(v.audio_codec, "aac");
  EXPECT_EQ(v.sample_rate, 48000);
  EXPECT_EQ(v.colour_range, AVCOL_RANGE_JPEG);
  EXPECT_TRUE(v.pixel_format == AV_PIX_FMT_YUV420P || v.pixel_format == AV_PIX_FMT_YUVJ420P);
  EXPECT_EQ(v.frame_rate.num, 5035);
  EXPECT_EQ(v.frame_rate.den, 84);
  const std::int64_t first = frame_at(100);
  EXPECT_NEAR(v.video_s(), 103 - frame_time(first), kFrameS);
  EXPECT_NEAR(v.audio_s, 103 - frame_time(first), 0.05);  // AAC's priming and last block

  const auto img = show_model::read_png(path("s.png"));
  ASSERT_TRUE(img);
  const std::int64_t k = frame_at(101) - first;
  ASSERT_LT(k, std::int64_t(v.frames.size()));
  // Lossy coding and 4:2:0 chroma under dots two wide keep the picture close.
  const double db = psnr(v.frames[std::size_t(k)], img->rgb);
  std::printf("MP4 at 640x480 against the screenshot: %.2f dB\n", db);
  EXPECT_GT(db, 31.5);
}

// Scaled up, the MP4 is the lossless file's picture within the same closeness.
TEST_F(VideoFile, Mp4ScaledUpIsTheLosslessPicture) {
  for (const char* name : {"v.mkv", "v.mp4"}) {
    const auto r = run(std::string("--video-file=") + name + " --video-size=1440x1080 --start=100.5 --duration=0.05");
    ASSERT_EQ(r.code, 0) << r.err;
  }
  const DecodedVideo mkv = decode_video(path("v.mkv")), mp4 = decode_video(path("v.mp4"));
  ASSERT_EQ(mp4.frames.size(), mkv.frames.size());
  ASSERT_FALSE(mp4.frames.empty());
  const double db = psnr(mp4.frames[0], mkv.frames[0]);
  std::printf("MP4 at 1440x1080 against the lossless file: %.2f dB\n", db);
  EXPECT_GT(db, 31.5);
}

// A GIF clip: every second frame, no sound. From 100 s on the palette holds the same colour in
// several entries and most pictures repeat the one before: at each frame's moment the picture
// shown is exactly the screenshot, a repeated picture held on (fewer pictures than frames), and
// the clip lasts its range to the hundredth.
TEST_F(VideoFile, GifShowsEveryMomentExactly) {
  const std::int64_t first = frame_at(100);
  std::vector<std::int64_t> hundredths;  // each GIF frame's time in the file
  std::string options = "--video-file=v.gif --start=100 --duration=20";
  for (std::int64_t n = first; frame_time(n) < 120; n += 2) {
    hundredths.push_back(std::llround((frame_time(n) - frame_time(first)) * 100));
    options += shot(frame_time(n) + 0.001, "m" + std::to_string(hundredths.size() - 1) + ".png");
  }
  const auto r = run(options);
  ASSERT_EQ(r.code, 0) << r.err;

  std::size_t next = 0, wrong = 0;  // the next moment to check; moments whose picture differs
  std::vector<std::uint8_t> shown;
  const auto check_up_to = [&](std::int64_t until) {
    for (; next < hundredths.size() && hundredths[next] < until; ++next) {
      const auto img = show_model::read_png(path("m" + std::to_string(next) + ".png"));
      ASSERT_TRUE(img) << next;
      if (img->rgb != shown) ++wrong;
    }
  };
  const DecodedVideo v = decode_video(path("v.gif"), false, [&](std::size_t, double t, const std::vector<std::uint8_t>& rgb) {
    check_up_to(std::llround(t * 100));
    shown = rgb;
  });
  check_up_to(std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(v.video_codec, "gif");
  EXPECT_TRUE(v.audio_codec.empty());
  EXPECT_EQ(v.width, 640);
  EXPECT_EQ(v.height, 480);
  EXPECT_EQ(next, hundredths.size());
  EXPECT_EQ(wrong, 0u);
  EXPECT_LT(v.frame_times_s.size(), hundredths.size() * 3 / 4);
  ASSERT_FALSE(v.frame_times_s.empty());
  EXPECT_EQ(std::llround((v.frame_times_s.back() + v.frame_durations_s.back()) * 100), 2000);
}

// The same command gives the same file, byte for byte.
TEST_F(VideoFile, TwoRunsGiveTheSameFile) {
  for (const char* name : {"v.mkv", "v.mp4"}) {
    std::vector<std::uint8_t> files[2];
    for (auto& file : files) {
      const auto r = run(std::string("--video-file=") + name + " --start=40 --duration=2");
      ASSERT_EQ(r.code, 0) << r.err;
      file = testing_support::read_bytes(path(name));
      fs::remove(path(name));
    }
    EXPECT_GT(files[0].size(), 1000u) << name;
    EXPECT_TRUE(files[0] == files[1]) << name;
  }
}

TEST_F(VideoFile, AFileThatCannotBeWrittenIsReportedAndLeftNoTrace) {
  const auto r = run("--video-file=no-such-dir/v.mkv");
  EXPECT_EQ(r.code, 73);
  EXPECT_NE(r.err.find("cannot write 'no-such-dir/v.mkv'"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(path("no-such-dir")));

  // A write that fails on the way (the device is full): the message, and no show of success.
  fs::create_symlink("/dev/full", path("full.mkv"));
  const auto full = run("--video-file=full.mkv --duration=5");
  EXPECT_EQ(full.code, 73) << full.err;
  EXPECT_NE(full.err.find("cannot write 'full.mkv'"), std::string::npos) << full.err;
}

// A program without its video module (copied away from it, not installed) says so, exit 73,
// and plays nothing.
TEST_F(VideoFile, WithoutTheVideoModuleTheFileIsRefused) {
  fs::copy_file(GLIMO_BINARY, path("glimo"));
  const auto r = testing_support::run_command(
      "cd '" + dir_.path().string() + "' && ./glimo --video=none --video-file=v.mkv --duration=1 Dorp.mod", dir_);
  EXPECT_EQ(r.code, 73) << r.err;
  EXPECT_NE(r.err.find("cannot write 'v.mkv': the video module cannot be loaded"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(path("v.mkv")));
}

// A disk that fills part way (a file size limit stands in for it): what was written goes.
TEST_F(VideoFile, AFileCutShortIsRemoved) {
  for (const char* name : {"v.mkv", "v.mp4", "v.gif"}) {
    const auto r = testing_support::run_command("trap '' XFSZ; ulimit -f 200; cd '" + dir_.path().string() + "' && exec '" GLIMO_BINARY
                                                "' --video=none --video-file=" + std::string(name) + " --duration=20 Dorp.mod",
                                                dir_);
    EXPECT_EQ(r.code, 73) << name << "\n" << r.err;
    EXPECT_NE(r.err.find(std::string("cannot write '") + name + "'"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path(name))) << name;
  }
}

// On a terminal the progress bar ends its line before the show's closing line.
TEST_F(VideoFile, ProgressBarLeavesTheClosingLineWhole) {
  testing_support::ChildOptions on_terminal;
  on_terminal.io = testing_support::ChildOptions::Io::terminal;
  on_terminal.job = testing_support::ChildOptions::Job::foreground;
  on_terminal.dir = dir_.path().string();
  testing_support::Child job({GLIMO_BINARY, "--video-file=v.gif", "--video-size=80x60", "--key-at=1", "Dorp.mod"},
                             on_terminal);
  const int status = job.wait(120);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << job.output();
  testing_support::TerminalScreen screen(100, 40);
  screen.feed(job.output());
  int closing = -1, bar = -1;
  for (int y = 0; y < screen.rows(); ++y) {
    std::string row;
    for (int x = 0; x < 100; ++x) row += char(screen.at(x, y).ch);
    if (row.rfind("WOW!!, That was a fantastic demo!", 0) == 0) closing = y;
    if (row.rfind("v.gif [", 0) == 0) bar = y;
  }
  ASSERT_GE(closing, 0) << job.output();
  EXPECT_EQ(bar, closing - 1) << job.output();
}

#ifdef GLIMO_FAIL_THREAD_LIB
// Each thread of a run writing an MP4 in turn cannot be made (the encoders' own and FFmpeg's
// among them): the run ends with a message and leaves no file, or goes on, and never aborts.
TEST_F(VideoFile, AThreadThatCannotBeMadeIsReported) {
  int refused = 0;
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE("thread " + std::to_string(n));
    fs::remove(path("v.mp4"));
    const auto r = testing_support::run_command("cd '" + dir_.path().string() + "' && ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='" GLIMO_FAIL_THREAD_LIB
                                                "' GLIMO_FAIL_THREAD=" + std::to_string(n) +
                                                    " '" GLIMO_BINARY "' --video=none --video-file=v.mp4 --duration=1 Dorp.mod",
                                                dir_);
    ASSERT_NE(r.code, -1) << r.err;
    if (r.code == 0) {
      EXPECT_TRUE(fs::exists(path("v.mp4")));
      continue;
    }
    ++refused;
    // x264 gives its own threads' failure as a generic one.
    EXPECT_TRUE(r.err.find("cannot write 'v.mp4'") != std::string::npos ||
                r.err.find("Resource temporarily unavailable") != std::string::npos)
        << r.code << ": " << r.err;
    EXPECT_FALSE(fs::exists(path("v.mp4")));
  }
  EXPECT_GE(refused, 3);
}
#endif

// A range after the end of the show gives no file, only a message (as a screenshot after it).
TEST_F(VideoFile, RangeAfterTheEndLeavesNoFile) {
  const auto r = run("--video-file=v.mkv --start=500");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("no video file 'v.mkv': the program ended at 405.0"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(path("v.mkv")));
}

TEST_F(VideoFile, OptionsThatDoNotFit) {
  const struct {
    const char* options;
    const char* message;
  } cases[] = {
      {"--video-file=v.avi", "--video-file wants a name ending in .mp4, .mkv or .gif"},
      {"--video-file=v.mkv --video-size=640", "--video-size wants WIDTHxHEIGHT"},
      {"--video-file=v.mkv --start=10 --end=5", "end must come after its start"},
      {"--video-file=v.mkv --end=5 --duration=5", "--end or --duration, not both"},
      {"--fast --start=5", "--start goes with --video-file, or with a live run"},
      {"--video-file=v.mp4 --video-size=641x480", "even width and height"},
  };
  for (const auto& c : cases) {
    const auto r = run(c.options);
    EXPECT_NE(r.code, 0) << c.options;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.options << ": " << r.err;
    EXPECT_FALSE(fs::exists(path("v.mkv")) || fs::exists(path("v.mp4")) || fs::exists(path("v.avi"))) << c.options;
  }
}

}  // namespace
