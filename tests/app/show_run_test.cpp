// The whole program in virtual time: what it prints, how it exits, and what the screen shows at
// chosen moments (screenshots), for a run without keys and for keys at the three kinds of place.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "show/script.h"
#include "show/show_model.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/wav_reader.h"

namespace {

using namespace show_model;
using testing_support::Wav;
namespace fs = std::filesystem;

// Times on the show's clock, in seconds. The first clear waits for a retrace (frame 1); intro
// line d is shown from kIntro + 3d; the stage loop starts 3 s after the second clear, which
// waits for the frame after the intro; stage d is held from kStages + 3d.
constexpr double kIntro = 0.0267;
constexpr double kStages = 24.0378;
double intro_hold(int d) { return kIntro + 3 * d + 1.5; }
double stage_hold(int d) { return kStages + 3 * d + 1.5; }

const Rgb kBlack{0, 0, 0};
const Rgb kBright = palette_colour(31);  // (0, 0, 60) shows as (0, 0, F3h)
const Rgb kTrace = palette_colour(18);

struct Outcome {
  int code = -1;
  std::string out;
};

class ShowRun : public ::testing::Test {
 protected:
  // Runs the program in virtual time without a window or keyboard.
  Outcome run(const std::string& options) {
    const auto r = testing_support::run_command(
        "cd '" + dir_.path().string() + "' && '" GLIMO_BINARY "' --fast --video=none " + options + " Dorp.mod", dir_);
    return {r.code, r.out};
  }

  std::string shot(double t, const std::string& name) {
    std::ostringstream o;
    o << " --screenshot=" << t << ":" << name;
    return o.str();
  }
  std::string path(const std::string& name) const { return dir_.file(name); }
  Image image(const std::string& name) const {
    auto img = read_png(path(name));
    EXPECT_TRUE(img) << name;
    if (!img) return Image{640, 480, std::vector<std::uint8_t>(640 * 480 * 3)};
    EXPECT_EQ(img->width, 640);
    EXPECT_EQ(img->height, 480);
    return *img;
  }
  std::vector<std::uint8_t> bytes(const std::string& name) const { return testing_support::read_bytes(path(name)); }

  testing_support::TuneDir dir_;
};

// Rows 0 to 15 of the lower window: `line` in colour 31, every other pixel black or trace.
void expect_line_shown(const Image& img, const char* line) {
  const Pixels lit = line_pixels(line);
  int wrong = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 320; ++x) {
      const Rgb c = img.at(x, lower_scan_line(y));
      if (lit.count({x, y}) ? c != kBright : (c != kBlack && c != kTrace)) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << "line \"" << line << "\"";
}

// Rows 17 to 31 of the lower window (row 32 lies beyond it): the mirrored characters 4 to 6 of
// `line` in the water colours (blue 32 to 63), everything else black.
void expect_reflection(const Image& img, const char* line) {
  const Pixels mirror = reflection_pixels(line);
  int lit = 0, wrong = 0;
  for (int y = 17; y < 32; ++y)
    for (int x = 0; x < 320; ++x) {
      const Rgb c = img.at(x, lower_scan_line(y));
      if (!mirror.count({x, y})) {
        wrong += c != kBlack;
        continue;
      }
      ++lit;
      wrong += c[0] != 0 || c[1] != 0 || c[2] < expand(32);
    }
  EXPECT_EQ(wrong, 0) << "reflection of \"" << line << "\"";
  EXPECT_GT(lit, 0);
}

// Whether a stretch of a sound file holds anything but silence.
bool loud(const Wav& w, double from_s, double to_s) {
  const std::size_t a = std::size_t(from_s * w.rate) * std::size_t(w.channels);
  const std::size_t b = std::size_t(to_s * w.rate) * std::size_t(w.channels);
  for (std::size_t i = a; i < b && i < w.samples.size(); ++i)
    if (w.samples[i] != 0) return true;
  return false;
}

bool all_black(const Image& img) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 320; ++x)
      if (img.at(x, y) != kBlack) return false;
  return true;
}

std::optional<Rgb> title_or_black(int x, int m) {
  if (m < 32) return std::nullopt;  // the text rows
  const int t = title_colour(x, m);
  return t < 0 ? kBlack : palette_colour(t);
}

TEST_F(ShowRun, WholeShowWithoutAKey) {
  struct Shot {
    const char* name;
    double t;
  };
  const Shot shots[] = {
      {"intro0.png", intro_hold(0)},   {"intro1.png", intro_hold(1)},   {"stage1.png", stage_hold(1)},
      {"stage2.png", stage_hold(2)},   {"stage4.png", stage_hold(4)},   {"stage6.png", stage_hold(6)},
      {"stage9.png", stage_hold(9)},   {"stage15.png", stage_hold(15)}, {"stage16.png", stage_hold(16)},
      {"stage17.png", stage_hold(17)},
      {"stage76.png", stage_hold(76)}, {"stage94.png", stage_hold(94)}, {"stage126.png", stage_hold(126)},
  };
  std::string options = "--wav=show.wav";
  for (const Shot& s : shots) options += shot(s.t, s.name);
  const Outcome first = run(options);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.out, "\nWOW!!, That was a fantastic demo!");

  std::vector<int> tops;
  {
    SCOPED_TRACE("intro: a line in colour 31, the title in ball letters above");
    const Image img = image("intro0.png");
    expect_line_shown(img, IntroText[0]);
    const int top = find_top_row(img, title_or_black);
    EXPECT_GE(top, 17);  // the first tick moved the start to row 17, then one row a tick
    EXPECT_LE(top, 129);
    const Image next = image("intro1.png");
    expect_line_shown(next, IntroText[1]);
    // What the first line lit and the second does not is left in the trace colour.
    const Pixels now = line_pixels(IntroText[1]);
    for (const auto& p : line_pixels(IntroText[0]))
      if (!now.count(p)) {
        EXPECT_EQ(next.at(p.first, lower_scan_line(p.second)), kTrace);
      }
  }
  {
    SCOPED_TRACE("stages 1 and 2: red bands");
    auto red = [](int x, int m) -> std::optional<Rgb> {
      (void)x;
      if (!painted(m)) return m < 32 ? std::nullopt : std::optional<Rgb>(kBlack);
      return palette_colour(64 + red_step(m));
    };
    for (const char* name : {"stage1.png", "stage2.png"}) {
      const Image img = image(name);
      tops.push_back(find_top_row(img, red, 31, 129));
      EXPECT_NE(tops.back(), -1) << name;
    }
    expect_line_shown(image("stage1.png"), ShowText[1]);
  }
  {
    SCOPED_TRACE("stages 4 and 6: grey bands over the red");
    auto grey = [](int, int m) -> std::optional<Rgb> {
      if (!painted(m)) return m < 32 ? std::nullopt : std::optional<Rgb>(kBlack);
      const int k = grey_step(m);
      return shown(k, k, k);
    };
    for (const char* name : {"stage4.png", "stage6.png"}) {
      tops.push_back(find_top_row(image(name), grey, 31, 129));
      EXPECT_NE(tops.back(), -1) << name;
    }
  }
  {
    SCOPED_TRACE("stage 9: the grey bands turned blue, the title again over them");
    auto blue = [](int x, int m) -> std::optional<Rgb> {
      if (!painted(m)) return m < 32 ? std::nullopt : std::optional<Rgb>(kBlack);
      const int t = title_colour(x, m);
      return t >= 0 ? palette_colour(t) : shown(0, 0, grey_step(m));
    };
    const Image img = image("stage9.png");
    tops.push_back(find_top_row(img, blue, 31, 129));
    EXPECT_NE(tops.back(), -1);
    expect_line_shown(img, ShowText[9]);
  }
  {
    SCOPED_TRACE("stage 15 has no reflection; stages 16 and 17 show one in the water colours");
    const Image none = image("stage15.png");
    for (int y = 17; y < 32; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_EQ(none.at(x, lower_scan_line(y)), kBlack) << x << "," << y;
    expect_reflection(image("stage16.png"), ShowText[16]);
    expect_reflection(image("stage17.png"), ShowText[17]);
  }
  {
    SCOPED_TRACE("stage 76: the slogan with its light grey edge");
    const Image img = image("stage76.png");
    const Rgb edge = palette_colour(127);
    int edges = 0, min_s = 480, max_s = -1, min_x = 320, max_x = -1;
    for (int s = 0; s <= 416; ++s)
      for (int x = 0; x < 320; ++x)
        if (img.at(x, s) == edge) {
          ++edges;
          min_s = std::min(min_s, s), max_s = std::max(max_s, s);
          min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        }
    EXPECT_GT(edges, 300);
    EXPECT_LE((max_s - min_s) / 2 + 1, 34);  // y1 - 1 to y1 + 32
    EXPECT_GE(min_x, 32 + 1);                // two leading blanks
    EXPECT_LE(max_x, 16 * 16 + 2);
    expect_line_shown(img, ShowText[76]);
  }
  {
    SCOPED_TRACE("stage 94: a line of bytes drawn as their glyphs");
    expect_line_shown(image("stage94.png"), ShowText[94]);
    expect_line_shown(image("stage126.png"), ShowText[126]);
  }
  {
    SCOPED_TRACE("the display start bounces within its limits");
    for (int top : tops) {
      EXPECT_GE(top, 31);
      EXPECT_LE(top, 129);
    }
    EXPECT_GT(std::set<int>(tops.begin(), tops.end()).size(), 2u);
  }

  {
    SCOPED_TRACE("the tune plays through the intro, stops for stages 0 to 7 and starts again at 8");
    const Wav wav = testing_support::read_wav(path("show.wav"));
    ASSERT_GT(wav.rate, 0);
    EXPECT_TRUE(loud(wav, 1.0, 20.5));
    EXPECT_FALSE(loud(wav, 21.2, kStages + 8 * 3 - 0.1));
    EXPECT_TRUE(loud(wav, kStages + 8 * 3 + 0.5, kStages + 20 * 3));
  }

  SCOPED_TRACE("a second run gives the same pictures and the same sound");
  std::vector<std::vector<std::uint8_t>> first_bytes;
  for (const Shot& s : shots) first_bytes.push_back(bytes(s.name));
  const std::vector<std::uint8_t> first_wav = bytes("show.wav");
  EXPECT_GT(first_wav.size(), 44u);
  const Outcome second = run(options);
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.out, first.out);
  for (std::size_t i = 0; i < std::size(shots); ++i) EXPECT_TRUE(bytes(shots[i].name) == first_bytes[i]) << shots[i].name;
  EXPECT_TRUE(bytes("show.wav") == first_wav);
}

// The intro sees the key before its first line: black screen, 3 s, the end, no stage.
TEST_F(ShowRun, KeyAtTheStart) {
  const Outcome r = run("--key-at=0" + shot(1.0, "a.png") + shot(2.9, "b.png") + shot(3.5, "late.png"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "\nWOW!!, That was a fantastic demo!");
  EXPECT_TRUE(all_black(image("a.png")));
  EXPECT_TRUE(all_black(image("b.png")));
  EXPECT_FALSE(fs::exists(path("late.png")));  // the program had ended
}

// A key during a stage's hold ends the show only after that stage's line is drawn over.
TEST_F(ShowRun, KeyDuringAStage) {
  const Outcome r = run("--key-at=" + std::to_string(stage_hold(5)) + shot(stage_hold(5) + 1.3, "held.png") +
                    shot(kStages + 18.5, "late.png"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "\nWOW!!, That was a fantastic demo!");
  expect_line_shown(image("held.png"), ShowText[5]);
  EXPECT_FALSE(fs::exists(path("late.png")));
}

// A key during the intro ends it after the line on show; the screen goes black and no stage
// follows the 3-second pause.
TEST_F(ShowRun, KeyDuringTheIntro) {
  const Outcome r = run("--key-at=4.5" + shot(5.9, "held.png") + shot(7.0, "dark.png") + shot(8.9, "pause.png") +
                    shot(9.5, "late.png"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "\nWOW!!, That was a fantastic demo!");
  expect_line_shown(image("held.png"), IntroText[1]);
  EXPECT_TRUE(all_black(image("dark.png")));
  EXPECT_TRUE(all_black(image("pause.png")));
  EXPECT_FALSE(fs::exists(path("late.png")));
}

}  // namespace
