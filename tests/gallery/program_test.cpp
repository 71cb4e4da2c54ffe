// The gallery's program as a user runs it: every page in its screenshot at the page's time, and
// a few pages as its window shows them on an X server of the test's own.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gallery/page_times.h"
#include "gallery/pages.h"
#include "gallery/palette.h"
#include "page_dots.h"
#include "show/show_model.h"
#include "support/child.h"
#include "support/xvfb.h"
// Last: Xlib's macros would clash with names in the headers above.
#include "support/window_picture.h"

namespace {

namespace fs = std::filesystem;
using gallery_test::Dot;
using gallery_test::kDots;
using gallery_test::Pal;

int Sh(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The colour a dot of a fixed colour must show, 0xRRGGBB.
std::uint32_t Expected(const Dot& d) {
  static std::vector<std::uint8_t> sunset = [] {
    std::vector<std::uint8_t> p(768);
    if (std::FILE* f = std::fopen(GLIMO_BUILD_DIR "/sunset.pal", "rb")) {
      if (std::fread(p.data(), 1, p.size(), f) != p.size()) p.assign(768, 0);
      std::fclose(f);
    }
    return p;
  }();
  const int e = d.shown < 0 ? d.lo : d.shown;
  const std::uint8_t* c = d.pal == Pal::sunset ? &sunset[std::size_t(3 * e)] : &GalleryPal[std::size_t(3 * e)];
  auto w = [](std::uint8_t v) { return std::uint32_t((v << 2) | (v >> 4)); };
  return w(c[0]) << 16 | w(c[1]) << 8 | w(c[2]);
}

int PageNamed(const char* name) {
  for (int k = 0; k < kPageCount; ++k)
    if (std::string(name) == kPages[k].name) return k;
  return -1;
}

int ScanLine(int k, int y) { return kPages[k].mode == PageMode::rows480 ? y : 2 * y; }

class GalleryProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("glimo-gallery-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(GalleryProgram, ScreenshotsOfEveryPageShowItsDots) {
  std::string shots;
  for (int k = 0; k < kPageCount; ++k)
    shots += " --screenshot=" + std::to_string((PageStartMs(k + 1) - 300) / 1000.0) + ":" + (dir_ / (std::to_string(k) + ".png")).string();
  ASSERT_EQ(Sh("SDL_AUDIODRIVER=dummy " GLIMO_GALLERY " --fast --video=none" + shots + " </dev/null >" + (dir_ / "out").string() + " 2>&1"), 0);
  for (int k = 0; k < kPageCount; ++k) {
    SCOPED_TRACE(kPages[k].name);
    const auto image = show_model::read_png((dir_ / (std::to_string(k) + ".png")).string());
    ASSERT_TRUE(image);
    for (const Dot& d : kDots) {
      if (PageNamed(d.page) != k || d.lo != d.hi) continue;
      const show_model::Rgb rgb = image->at(d.x, ScanLine(k, d.y));
      const std::uint32_t e = Expected(d);
      EXPECT_EQ(rgb, (show_model::Rgb{int(e >> 16), int(e >> 8 & 255), int(e & 255)})) << "(" << d.x << ", " << d.y << ")";
    }
  }
}

// What the gallery does not take is refused, as an unknown option is: the sound's options (it
// plays none) and any argument. Its name is in every word.
TEST_F(GalleryProgram, RefusesWhatItDoesNotTake) {
  const struct {
    const char* args;
    int code;
    const char* err;
  } cases[] = {
      {"--wav=g.wav", 64, "glimo-gallery: --wav is not an option of glimo-gallery\nTry 'glimo-gallery --help'"},
      {"--separation=50", 64, "glimo-gallery: --separation is not an option of glimo-gallery\n"},
      {"stray", 64, "glimo-gallery: no arguments are taken, not 'stray'\nTry 'glimo-gallery --help'"},
      {"--bogus", 64, "glimo-gallery: unknown option '--bogus'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string err = (dir_ / "err").string();
    const int code = Sh("cd '" + dir_.string() + "' && " GLIMO_GALLERY " --fast --video=none " + c.args + " </dev/null >/dev/null 2>" + err);
    EXPECT_EQ(code, c.code);
    std::string said;
    if (std::FILE* f = std::fopen(err.c_str(), "rb")) {
      for (int ch; (ch = std::fgetc(f)) != EOF;) said += char(ch);
      std::fclose(f);
    }
    EXPECT_NE(said.find(c.err), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(dir_ / "g.wav"));
  }
  const std::string help = testing_support::output_of(GLIMO_GALLERY " --help");
  EXPECT_EQ(help.rfind("Usage: glimo-gallery [OPTION]...\n", 0), 0u) << help;
  for (const char* not_its : {"--wav", "--separation", "--interpolation", "TUNE", "no sound chosen"})
    EXPECT_EQ(help.find(not_its), std::string::npos) << not_its;
}

// A page of each kind, live in a window from a start just before the page's end: its dots on
// the screen, as the window draws them at 640 x 480.
TEST_F(GalleryProgram, AWindowShowsThePagesDots) {
  testing_support::Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "no X server of its own: Xvfb or xdotool did not start (make test installs them)";
  for (const char* name : {"Box256", "BallIn", "MBox", "InitVector/AddSPoly/PutVector"}) {
    SCOPED_TRACE(name);
    const int k = PageNamed(name);
    ASSERT_GE(k, 0);
    // Up to three seconds of the page, so a slow build (the sanitizers') still draws it in time.
    const double start_ms = std::max(double(PageStartMs(k)) + 100, double(PageStartMs(k + 1)) - 3000);
    const double start = start_ms / 1000.0;
    testing_support::ChildOptions options;
    options.env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"};
    testing_support::Child gallery({GLIMO_GALLERY, "--video=window", "--start=" + std::to_string(start)}, options);
    ASSERT_TRUE(gallery.started());
    const pid_t pid = gallery.pid();
    const std::string xdotool = "DISPLAY=" + x.display() + " xdotool ";
    ASSERT_EQ(Sh("timeout 20 sh -c \"until " + xdotool + "search --pid " + std::to_string(pid) +
                 " >/dev/null 2>&1; do sleep 0.1; done\""),
              0);
    const unsigned long id = std::strtoul(testing_support::output_of(xdotool + "search --pid " + std::to_string(pid) + " 2>/dev/null").c_str(), nullptr, 10);
    // The page's dots once the window has drawn it, looked for until shortly before its end.
    const auto shows_the_page = [&](const std::vector<std::uint32_t>& dots) {
      for (const Dot& d : kDots)
        if (PageNamed(d.page) == k && d.lo == d.hi &&
            dots[std::size_t(ScanLine(k, d.y)) * 640 + std::size_t(2 * d.x)] != Expected(d))
          return false;
      return true;
    };
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(int(double(PageStartMs(k + 1)) - start_ms - 300));
    testing_support::Picture shown;
    for (;;) {
      shown = testing_support::grab(x.display(), id);
      if ((shown.width == 640 && shown.height == 480 && shows_the_page(shown.dots)) ||
          std::chrono::steady_clock::now() > until)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    gallery.end(SIGTERM);
    ASSERT_EQ(shown.width, 640);
    ASSERT_EQ(shown.height, 480);
    const std::vector<std::uint32_t>& dots = shown.dots;
    for (const Dot& d : kDots) {
      if (PageNamed(d.page) != k || d.lo != d.hi) continue;
      EXPECT_EQ(dots[std::size_t(ScanLine(k, d.y)) * 640 + std::size_t(2 * d.x)], Expected(d)) << "(" << d.x << ", " << d.y << ")";
    }
  }
}

}  // namespace
