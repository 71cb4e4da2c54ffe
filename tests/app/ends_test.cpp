// Every way a program on the library ends, through a small program of its own (ends_probe):
// a poll loop, a getch and a main that returns, each in virtual and real time, with no key
// source, with --end, with a scripted key, in a window and on a terminal. Each ends with its
// code and its message, and leaves its files whole up to its end (no sound or video file after
// an error).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/video_reader.h"
#include "support/wav_reader.h"
#include "support/xvfb.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::TuneDir;
using testing_support::Xvfb;

constexpr double kNoFiles = -1;  // a failed run: no sound or video file is left (a screenshot made stays)

struct Way {
  const char* program;  // the probe's way to wait: poll, getch or returns
  const char* options;
  int code;
  const char* says;  // a part of standard error; "" when the run says nothing of its end
  double ends_s;     // where the sound file and the video file end, or kNoFiles
};

// The frames a video file holds from the start up to `end_s`: those that begin before it.
std::size_t frames_before(double end_s) {
  std::int64_t n = 0;
  while (pc::frame_start_ns(n) < std::int64_t(std::llround(end_s * 1e9))) ++n;
  return std::size_t(n);
}

// What a run left: its exit status and standard error; then its files checked against `way`.
struct Ran {
  int code = -1;
  std::string err;
};

Ran run(const TuneDir& dir, const Way& way, ChildOptions o, double seconds = 60) {
  std::vector<std::string> args = {GLIMO_ENDS_PROBE};
  for (std::string rest = way.options; !rest.empty();) {
    const std::size_t space = rest.find(' ');
    args.push_back(rest.substr(0, space));
    rest = space == std::string::npos ? "" : rest.substr(space + 1);
  }
  args.insert(args.end(), {way.program, dir.tune()});
  o.dir = dir.path().string();
  o.env.push_back("SDL_AUDIODRIVER=dummy");
  if (o.io == ChildOptions::Io::nothing) {
    o.io = ChildOptions::Io::files;
    o.out_file = dir.file("out.txt");
    o.err_file = dir.file("err.txt");
  }
  Child child(args, o);
  const int status = child.ended_within(seconds);
  if (status == -1) child.end(SIGKILL);
  Ran r;
  r.code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = o.io == ChildOptions::Io::terminal ? child.output() : testing_support::text_of(dir.file("err.txt"));
  return r;
}

void expect_ended(const TuneDir& dir, const Way& way, const Ran& r) {
  EXPECT_EQ(r.code, way.code) << r.err;
  if (*way.says) {
    EXPECT_NE(r.err.find(way.says), std::string::npos) << r.err;
  } else {
    // Nothing said but the keys hint a window's run gives at its start.
    const auto count = [&](const std::string& what) {
      int n = 0;
      for (std::size_t at = r.err.find(what); at != std::string::npos; at = r.err.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("ends: "), count("ends: keys:")) << r.err;
  }
  const bool wav = std::string(way.options).find("--wav") != std::string::npos;
  const bool video = std::string(way.options).find("--video-file") != std::string::npos;
  if (way.ends_s == kNoFiles) {
    for (const char* name : {"w.wav", "v.mkv"}) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
  } else {
    EXPECT_TRUE(std::filesystem::exists(dir.file("s.png")));
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().filename().string().rfind(".glimo-", 0), 0u) << "left unfinished: " << entry.path();
  if (way.ends_s == kNoFiles) return;
  if (wav) {
    const std::vector<std::uint8_t> b = testing_support::read_bytes(dir.file("w.wav"));
    ASSERT_GT(b.size(), 44u);
    auto le32 = [&](std::size_t at) { return std::uint32_t(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24; };
    EXPECT_EQ(le32(4) + 8, b.size());
    EXPECT_EQ(le32(40) + 44, b.size());
    const testing_support::Wav w = testing_support::read_wav(dir.file("w.wav"));
    EXPECT_NEAR(double(w.frames()) / w.rate, way.ends_s, 1.0 / w.rate);
  }
  if (video) {
    const testing_support::DecodedVideo v = testing_support::decode_video(dir.file("v.mkv"), false);
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.frame_times_s.size(), frames_before(way.ends_s));
    EXPECT_NEAR(v.audio_s, way.ends_s, 0.05);
  }
}

#define FILES "--screenshot=0.25:s.png --wav=w.wav --video-file=v.mkv "

TEST(ProgramEnds, InVirtualTime) {
  const Way ways[] = {
      // No key can come: getch ends at once, a poll loop at the limit (only a screenshot: an hour
      // of sound and pictures is no test's business).
      {"getch", "--fast " FILES, 66, "ends: waiting for a key at 0.500 s with nothing that can send one", 0.5},
      {"poll", "--fast --screenshot=0.25:s.png", 66, "ends: still waiting for a key after 3600 s", 0},
      // --end ends the run there, whatever the program waits for, with its files whole.
      {"getch", "--fast --end=1.5 " FILES, 0, "", 1.5},
      {"poll", "--fast --end=1.5 " FILES, 0, "", 1.5},
      {"returns", "--fast --end=1.5 " FILES, 70, "ends: its main returned without pc::exit", kNoFiles},
      // A key scripted for the wait ends the program in its own way.
      {"getch", "--fast --key-at=0.75 " FILES, 0, "", 0.75},
      {"poll", "--fast --key-at=0.75 " FILES, 0, "", 0.75},
      {"returns", "--fast " FILES, 70, "ends: its main returned without pc::exit", kNoFiles},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(std::string(way.program) + " " + way.options);
    const TuneDir dir(TuneDir::tone);
    const Ran r = run(dir, way, {});
    expect_ended(dir, way, r);
  }
}

// Live runs: with no key source, in a window, on a terminal (both of which could send a key, so
// only --end ends a poll loop there; a getch there waits for its key with the clock still).
TEST(ProgramEnds, InRealTime) {
  const Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "no X server of its own (Xvfb and xdotool)";
  ChildOptions none, window, terminal;
  window.env = {"DISPLAY=" + x.display()};
  terminal.io = ChildOptions::Io::terminal;
  terminal.columns = 80;
  terminal.rows = 24;
  terminal.env = {"DISPLAY="};
  const struct {
    Way way;
    const ChildOptions& on;
  } ways[] = {
      {{"getch", "--video=none --screenshot=0.25:s.png --wav=w.wav", 66, "ends: waiting for a key at 0.5", 0.5}, none},
      {{"poll", "--video=none --end=1 --screenshot=0.25:s.png --wav=w.wav", 0, "", 1}, none},
      {{"returns", "--video=none --screenshot=0.25:s.png --wav=w.wav", 70, "ends: its main returned", kNoFiles}, none},
      {{"poll", "--video=window --end=1 --screenshot=0.25:s.png --wav=w.wav", 0, "", 1}, window},
      {{"poll", "--video=none --end=1 --screenshot=0.25:s.png --wav=w.wav", 0, "", 1}, terminal},
  };
  for (const auto& [way, on] : ways) {
    SCOPED_TRACE(std::string(way.program) + " " + way.options + (&on == &window ? " in a window" : &on == &terminal ? " on a terminal" : ""));
    const TuneDir dir(TuneDir::tone);
    Ran r = run(dir, way, on);
    // Real time: the sound file ends where the clock stood at the end, a little after it.
    Way late = way;
    if (way.ends_s > 0) {
      const testing_support::Wav w = testing_support::read_wav(dir.file("w.wav"));
      const double got = w.rate ? double(w.frames()) / w.rate : 0;
      EXPECT_GE(got, way.ends_s - 0.01);
      EXPECT_LT(got, way.ends_s + 0.5);
      late.ends_s = got;
    }
    expect_ended(dir, late, r);
  }
}

}  // namespace
