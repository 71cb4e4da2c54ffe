// The way a first-time user walks, on each live surface: no tune named, a device chosen at the
// menu, then the viewer's keys. A seek lands on the line sought and the show goes on from there,
// a pause holds it, a snapshot takes the line shown, and a key ends the show as it always
// ends: the same as with the tune named. The lines are known from a run in virtual time with
// the tune named; what is compared is the rows of the show's text (scan lines 420 on), which
// stand still while a line is up.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "show/show_model.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/screenshot_frame.h"
#include "support/terminal_run.h"
// Last: Xlib's macros would clash with names in the headers above.
#include "support/window_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Picture;
using testing_support::Row;
using testing_support::ScratchDir;
using testing_support::TerminalScreen;
using testing_support::wait_for;

// The intro's first three lines, each taken late in its three seconds.
class IntroLines {
 public:
  IntroLines() {
    const auto r = testing_support::run_command(
        "cd '" + dir_.path().string() + "' && '" GLIMO_BINARY
        "' --fast --video=none --key-at=9 --screenshot=2.5:1.png --screenshot=5.5:2.png --screenshot=8.5:3.png "
        "Dorp.mod",
        dir_);
    EXPECT_EQ(r.code, 0) << r.err;
    for (const char* name : {"1.png", "2.png", "3.png"}) {
      const auto img = show_model::read_png(dir_.file(name));
      EXPECT_TRUE(img) << name;
      if (img) lines_.push_back(*img);
    }
  }
  bool ok() const { return lines_.size() == 3; }
  // Line n (from 1) as a screenshot has it.
  const show_model::Image& line(int n) const { return lines_[std::size_t(n - 1)]; }

 private:
  testing_support::TuneDir dir_;
  std::vector<show_model::Image> lines_;
};

// Whether a 640 x 480 picture shows the text rows of a screenshot.
bool shows_text_of(const Picture& p, const show_model::Image& line) {
  if (p.width != 640 || p.height != 480 || line.width != 640) return false;
  for (int y = 420; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::size_t o = (std::size_t(y) * 640 + std::size_t(x)) * 3;
      const std::uint32_t rgb =
          std::uint32_t(line.rgb[o]) << 16 | std::uint32_t(line.rgb[o + 1]) << 8 | line.rgb[o + 2];
      if (p.at(x, y) != rgb) return false;
    }
  return true;
}

Picture picture_of(const show_model::Image& img) {
  Picture p{img.width, img.height, {}};
  for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
    p.dots.push_back(std::uint32_t(img.rgb[i]) << 16 | std::uint32_t(img.rgb[i + 1]) << 8 | img.rgb[i + 2]);
  return p;
}

// The viewer's keys as each surface gets them.
enum class Key { page_down, page_up, pause, snapshot, end };

// The program in a window, on an X server of the test's own.
class WindowWalk {
 public:
  explicit WindowWalk(const IntroLines& lines) : lines_(lines) {
    std::string why;
    run_ = testing_support::open_in_window(dir_, {}, {}, testing_support::Xvfb::no_window_manager, "", x_, why);
    EXPECT_TRUE(run_) << why;
  }
  bool started() const { return run_ != nullptr; }
  // The device menu is up as a text screen (its grey letters).
  bool menu_up() {
    return wait_for(
        [&] {
          const Picture p = run_->picture();
          return std::count(p.dots.begin(), p.dots.end(), 0xAAAAAAu) > 100;
        },
        20);
  }
  void choose(char device) { run_->key(std::string(1, device)); }
  void press(Key key) {
    static const char* const names[] = {"Next", "Prior", "p", "F12", "x"};
    run_->key(names[int(key)]);
  }
  bool shows(int line, double seconds) {
    return wait_for([&] { return shows_text_of(run_->picture(), lines_.line(line)); }, seconds);
  }
  bool says_paused() {
    return wait_for([&] { return run_->err().find("glimo: paused") != std::string::npos; }, 20);
  }
  // The snapshot the program said it wrote, or empty.
  std::string snapshot_said() {
    const std::string said = "glimo: snapshot " + (fs::canonical(dir_.path()) / "glimo-0001.png").string() + "\n";
    return wait_for([&] { return run_->err().find(said) != std::string::npos; }, 20) ? dir_.file("glimo-0001.png")
                                                                                      : std::string();
  }
  int exit_code(double seconds) {
    const int status = run_->wait(seconds);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out() const { return run_->out(); }
  std::string said() const { return run_->err(); }

 private:
  const IntroLines& lines_;
  ScratchDir dir_;
  std::unique_ptr<testing_support::Xvfb> x_;
  std::unique_ptr<testing_support::InWindow> run_;
};

// The program on a terminal of its own, its picture drawn there.
class TerminalWalk {
 public:
  explicit TerminalWalk(const IntroLines& lines) : run_(dir_.path(), {"--video=terminal"}) {
    testing_support::ProgramsEnvironment env;
    for (int n = 1; n <= 3; ++n) {
      const TerminalScreen drawing =
          testing_support::drawn(*testing_support::frame_of_screenshot(lines.line(n)), 100, 40, env.envp());
      if (n == 1) {
        // The picture's cells that lie within scan lines 420 to 455 (below them the text's
        // reflection moves).
        const TerminalScreen::Box picture = drawing.cells_holding(testing_support::kUpperHalf);
        for (int r = 0; r < picture.height; ++r)
          if (r * 480 >= 420 * picture.height && (r + 1) * 480 <= 456 * picture.height)
            text_rows_.push_back(picture.top + r);
      }
      lines_.push_back(rows_of(drawing));
    }
    EXPECT_FALSE(text_rows_.empty());
  }
  bool started() { return run_.child().started(); }
  bool menu_up() {
    return run_.read_until([&] { return run_.out().find("Select an output device : ") != std::string::npos; }, 20);
  }
  void choose(char device) { run_.child().type(std::string(1, device)); }
  void press(Key key) {
    static const char* const typed[] = {"\033[6~", "\033[5~", "p", "\033[24~", "x"};
    run_.child().type(typed[int(key)]);
  }
  bool shows(int line, double seconds) {
    return run_.read_until(
        [&] { return run_.screen().alternate() && rows_of(run_.screen()) == lines_[std::size_t(line - 1)]; }, seconds);
  }
  bool shows_sign(const std::string& text) {
    return run_.read_until(
        [&] { return testing_support::screen_text(run_.screen()).find(text) != std::string::npos; }, 20);
  }
  bool says_paused() { return shows_sign(" paused"); }
  std::string snapshot_said() {
    return shows_sign("snapshot glimo-0001.png") ? (dir_.path() / "glimo-0001.png").string() : std::string();
  }
  int exit_code(double seconds) { return run_.wait(seconds); }
  std::string out() const { return run_.out(); }
  std::string said() const { return testing_support::screen_text(run_.screen()); }

 private:
  std::vector<Row> rows_of(const TerminalScreen& screen) const {
    std::vector<Row> rows;
    for (const int y : text_rows_) rows.push_back(testing_support::row_of(screen, y, 100));
    return rows;
  }

  ScratchDir dir_;
  testing_support::OnTerminal run_;
  std::vector<int> text_rows_;
  std::vector<std::vector<Row>> lines_;
};

struct Step {
  Key key;
  int line;  // the intro line shown after it
};

struct Case {
  const char* name;
  char device;  // at the menu: a the PC speaker, h the card
  std::vector<Step> seeks;
};

const std::vector<Case> kCases = {
    {"the speaker, a line on", 'a', {{Key::page_down, 2}}},
    {"the card, two lines on and one back", 'h', {{Key::page_down, 2}, {Key::page_down, 3}, {Key::page_up, 2}}},
};

// Chooses the device, seeks, pauses, takes a snapshot, goes on and ends the show with a key.
template <class Walk>
void walk(Walk& w, const Case& c, const IntroLines& lines) {
  ASSERT_TRUE(w.started());
  ASSERT_TRUE(w.menu_up()) << "no menu\n" << w.said();
  w.choose(c.device);
  ASSERT_TRUE(w.shows(1, 20)) << "no first line after the menu\n" << w.said();
  for (const Step& s : c.seeks) {
    SCOPED_TRACE("to line " + std::to_string(s.line));
    w.press(s.key);
    // The line stands for three seconds from the moment sought (a tenth of a second in): seen
    // at all, it came in time.
    ASSERT_TRUE(w.shows(s.line, 20)) << "the seek did not land\n" << w.said();
    if constexpr (std::is_same_v<Walk, TerminalWalk>) {
      EXPECT_TRUE(w.shows_sign("intro line " + std::to_string(s.line) + " of 7")) << w.said();
    }
  }
  const int line = c.seeks.back().line;
  w.press(Key::pause);
  ASSERT_TRUE(w.says_paused()) << w.said();
  std::this_thread::sleep_for(std::chrono::seconds(3));  // longer than a line stands
  EXPECT_TRUE(w.shows(line, 0)) << "the pause did not hold the line";
  w.press(Key::snapshot);
  const std::string shot = w.snapshot_said();
  ASSERT_FALSE(shot.empty()) << w.said();
  const auto img = show_model::read_png(shot);
  ASSERT_TRUE(img);
  EXPECT_TRUE(shows_text_of(picture_of(*img), lines.line(line))) << "the snapshot is of another line";
  w.press(Key::pause);
  EXPECT_TRUE(w.shows(line + 1, 20)) << "the show did not go on\n" << w.said();
  w.press(Key::end);
  EXPECT_EQ(w.exit_code(60), 0) << w.said();
  EXPECT_NE(w.out().find("WOW!!, That was a fantastic demo!"), std::string::npos);
}

TEST(FirstRunRealTime, InAWindow) {
  ASSERT_TRUE(testing_support::Xvfb::available()) << "Xvfb and xdotool are installed with the project";
  const IntroLines lines;
  ASSERT_TRUE(lines.ok());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WindowWalk w(lines);
    walk(w, c, lines);
  }
}

TEST(FirstRunRealTime, OnATerminal) {
  const IntroLines lines;
  ASSERT_TRUE(lines.ok());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TerminalWalk w(lines);
    walk(w, c, lines);
  }
}

}  // namespace
