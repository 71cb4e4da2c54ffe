// The show in a terminal: the title frame of a virtual-time run drawn into a pseudo-terminal of
// a known size, and the program itself run on one: ended each way a user can end it, stopped
// and continued, started in the background, its viewer's keys, and no other line than the
// one sought shown at --start or after a seek.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "show/show_model.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/screenshot_frame.h"
#include "support/terminal_run.h"

namespace {

using testing_support::drawn;
using testing_support::kUpperHalf;
using testing_support::OnTerminal;
using testing_support::ProgramsEnvironment;
using testing_support::Rgb8;
using testing_support::Row;
using testing_support::row_of;
using testing_support::screen_text;
using testing_support::TerminalScreen;
namespace fs = std::filesystem;

bool red_dominant(const Rgb8& c) { return c.r >= 64 && c.r > 2 * (c.g + c.b); }
bool dark(const Rgb8& c) { return c.r < 32 && c.g < 32 && c.b < 32; }

TEST(TerminalShow, TheTitlesRedBallsWhereTheFrameHasThem) {
  testing_support::TuneDir dir;
  // 1.5 s into the show: the title above the first intro line, the bounce under way.
  const auto r = testing_support::run_command("cd '" + dir.path().string() + "' && '" GLIMO_BINARY
                                              "' --fast --video=none --key-at=1.6 --screenshot=1.5:title.png Dorp.mod",
                                              dir);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto img = show_model::read_png(dir.file("title.png"));
  ASSERT_TRUE(img);
  const auto frame = testing_support::frame_of_screenshot(*img);

  char* env[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("COLORTERM=truecolor"), nullptr};
  const TerminalScreen screen = drawn(*frame, 120, 45, env);
  const TerminalScreen::Box b = screen.cells_holding(kUpperHalf);
  ASSERT_GT(b.width, 0);
  // Each half of a cell against the picture pixels under it: red where they are all the title's
  // red, black where they are all black.
  int red = 0, black = 0, wrong = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      for (int half = 0; half < 2; ++half) {
        const int x0 = x * 320 / b.width, x1 = (x + 1) * 320 / b.width;
        const int y0 = (2 * y + half) * 480 / (2 * b.height), y1 = (2 * y + half + 1) * 480 / (2 * b.height);
        int title = 0, none = 0, all = 0;
        for (int py = y0; py < y1; ++py)
          for (int px = x0; px < x1; ++px) {
            const auto c = img->at(px, py);
            title += c[0] >= show_model::palette_colour(66)[0] && c[1] == 0 && c[2] == 0;
            none += c == show_model::Rgb{0, 0, 0};
            ++all;
          }
        const auto& cell = screen.at(b.left + x, b.top + y);
        const Rgb8 shown = half == 0 ? cell.fg : cell.bg;
        if (title == all) {
          ++red;
          wrong += !red_dominant(shown);
        } else if (none == all) {
          ++black;
          wrong += !dark(shown);
        }
      }
  EXPECT_GT(red, 40);
  EXPECT_GT(black, 1000);
  EXPECT_EQ(wrong, 0);
}

// Real time but for the show's end: the program as a user runs it.
TEST(TerminalShow, RealTimeEveryWayOutGivesTheTerminalBack) {
  testing_support::TuneDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::function<void(OnTerminal&)> end;  // once the picture is up; none: the show runs out
    int code;
    bool closing_line;
  };
  const std::vector<Case> cases = {
      {"the show's end", {"--fast", "--video=terminal", "Dorp.mod"}, nullptr, 0, true},
      // Without a display the picture goes to the terminal unasked.
      {"a key", {"Dorp.mod"}, [](OnTerminal& t) { t.child().type("x"); }, 0, true},
      {"Ctrl-C", {"--video=terminal", "Dorp.mod"}, [](OnTerminal& t) { t.child().type("\003"); }, 130, false},
      {"SIGHUP", {"--video=terminal", "Dorp.mod"}, [](OnTerminal& t) { kill(t.child().pid(), SIGHUP); }, 129, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnTerminal t(dir.path(), c.args);
    ASSERT_TRUE(t.child().started());
    ASSERT_TRUE(t.read_until([&] { return t.out().find("\033[?1049h") != std::string::npos; }, 20))
        << t.out().substr(0, 500);
    if (c.end) {
      // The title comes up first.
      ASSERT_TRUE(t.read_until(
          [&] {
            int red = 0;
            for (int y = 0; y < 40; ++y)
              for (int x = 0; x < 100; ++x) red += red_dominant(t.screen().at(x, y).fg);
            return t.picture_up() && red > 20;
          },
          20));
      c.end(t);
    }
    EXPECT_EQ(t.wait(c.end ? 20 : 120), c.code);
    if (c.args.size() == 1) {
      EXPECT_NE(t.out().find("no display (neither DISPLAY nor WAYLAND_DISPLAY is set); showing the picture in the terminal"),
                std::string::npos);
    }
    EXPECT_TRUE(t.child().settings_kept());
    EXPECT_FALSE(t.screen().alternate());
    EXPECT_TRUE(t.screen().cursor_shown());
    const std::size_t left = t.out().rfind("\033[?1049l");
    const std::size_t closing = t.out().find("WOW!!, That was a fantastic demo!");
    if (c.closing_line) {
      ASSERT_NE(closing, std::string::npos);
      EXPECT_GT(closing, left);  // after the picture has made way
    } else {
      EXPECT_EQ(closing, std::string::npos);
    }
  }
}

// The device menu is text: no picture while it waits, and it is still there afterwards.
TEST(TerminalShow, RealTimeMenuStaysText) {
  testing_support::TuneDir dir;
  OnTerminal t(dir.path(), {"--video=terminal"});
  ASSERT_TRUE(t.child().started());
  const std::string prompt = "Select an output device : ";
  ASSERT_TRUE(t.read_until([&] { return t.out().find(prompt) != std::string::npos; }, 20)) << t.out();
  t.read_until([] { return false; }, 0.5);
  EXPECT_FALSE(t.screen().alternate());
  t.child().type("a");
  ASSERT_TRUE(t.read_until([&] { return t.picture_up(); }, 20));
  t.child().type("\003");
  EXPECT_EQ(t.wait(20), 130);
  ASSERT_FALSE(t.screen().alternate());
  bool menu_shown = false;
  for (int y = 0; y < 40; ++y) {
    std::string row;
    for (int x = 0; x < 100; ++x) row += char(t.screen().at(x, y).ch);
    menu_shown = menu_shown || row.rfind(prompt + "a", 0) == 0;
  }
  EXPECT_TRUE(menu_shown);
}

TEST(TerminalShow, RealTimeTerminalThatGoesAwayEndsTheProgram) {
  testing_support::TuneDir dir;
  OnTerminal t(dir.path(), {"--video=terminal", "Dorp.mod"});
  ASSERT_TRUE(t.child().started());
  ASSERT_TRUE(t.read_until([&] { return t.picture_up(); }, 20));
  t.child().hang_up();
  EXPECT_EQ(t.wait(20), 129);
}

// Ctrl-Z takes the picture down with the terminal's settings, fg puts both back; a run started
// in the background draws nothing until fg.
TEST(TerminalShow, RealTimeStopAndBackgroundLeaveTheTerminalAlone) {
  const testing_support::TuneDir dir;
  const std::string tune = dir.tune();
  auto as_a_job = [](testing_support::ChildOptions::Job job) {
    testing_support::ChildOptions o;
    o.io = testing_support::ChildOptions::Io::terminal;
    o.job = job;
    o.env = {"TERM=xterm-256color", "COLORTERM=truecolor", "SDL_AUDIODRIVER=dummy"};
    return o;
  };
  const std::string enter = "\033[?1049h";
  auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  auto within = [](double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
  };
  auto screen_of = [](const std::string& out) {
    TerminalScreen screen(80, 24);  // the terminal tells no size: the picture's is 80 x 24
    screen.feed(out);
    return screen;
  };
  {
    SCOPED_TRACE("Ctrl-Z, then fg");
    testing_support::Child job({GLIMO_BINARY, "--video=terminal", tune},
                               as_a_job(testing_support::ChildOptions::Job::foreground));
    ASSERT_TRUE(within(20, [&] { return count(job.output(), enter) == 1; }));
    job.type("\x1a");
    const int stopped = job.wait(60);
    ASSERT_TRUE(WIFSTOPPED(stopped));
    TerminalScreen down = screen_of(job.output());
    EXPECT_FALSE(down.alternate());
    EXPECT_TRUE(down.cursor_shown());
    EXPECT_TRUE(testing_support::same_settings(job.settings(), job.before()));
    job.foreground();
    EXPECT_TRUE(within(20, [&] { return count(job.output(), enter) == 2; }));
    EXPECT_TRUE(screen_of(job.output()).alternate());
    job.type("\x03");
    const int ended = job.wait(60);
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 130);
    const TerminalScreen after = screen_of(job.output());
    EXPECT_FALSE(after.alternate());
    EXPECT_TRUE(after.cursor_shown());
    EXPECT_TRUE(testing_support::same_settings(job.settings(), job.before()));
  }
  {
    SCOPED_TRACE("started in the background, then fg");
    testing_support::Child job({GLIMO_BINARY, "--video=terminal", tune},
                               as_a_job(testing_support::ChildOptions::Job::background));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(count(job.output(), enter), 0);
    job.foreground();
    EXPECT_TRUE(within(20, [&] { return count(job.output(), enter) == 1; }));
    job.type("\x03");
    const int ended = job.wait(60);
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 130);
    EXPECT_FALSE(screen_of(job.output()).alternate());
    EXPECT_TRUE(testing_support::same_settings(job.settings(), job.before()));
  }
}

}  // namespace

namespace {

// The viewer's keys in the terminal's picture, as the terminal sends them: each action as in the
// window, told by a sign written over the picture rather than on standard error (the same
// terminal); snapshots as PNG files.
TEST(TerminalShow, RealTimeViewerKeys) {
  testing_support::TuneDir dir;
  OnTerminal t(dir.path(), {"Dorp.mod"});
  ASSERT_TRUE(t.child().started());
  ASSERT_TRUE(t.read_until([&] { return t.picture_up(); }, 20));
  const auto shows = [&](const std::string& text) {
    return t.read_until([&] { return screen_text(t.screen()).find(text) != std::string::npos; }, 10);
  };
  const auto gone = [&](const std::string& text) {
    return t.read_until([&] { return screen_text(t.screen()).find(text) == std::string::npos; }, 10);
  };
  struct Step {
    const char* name;
    const char* typed;
    const char* shown;  // on the picture afterwards
    bool stays;         // until the next step
  };
  const Step steps[] = {
      {"F1", "\033OP", "pause and go on", true},
      {"F1 again", "\033OP", nullptr, false},
      {"P", "p", " paused", true},
      {"F12", "\033[24~", "snapshot glimo-0001.png", false},
      {"P again", "p", nullptr, false},
      {"Shift+F8", "\033[19;2~", "sound 0 dB", false},
      {"F7", "\033[18~", "sound -3 dB", false},
      {"F9", "\033[20~", "sound off", false},
      {"Page Down", "\033[6~", " of 7 - 0:", false},
  };
  std::string previous;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    t.child().type(s.typed);
    if (s.shown) {
      EXPECT_TRUE(shows(s.shown)) << screen_text(t.screen());
    } else if (!previous.empty()) {
      EXPECT_TRUE(gone(previous)) << screen_text(t.screen());
    }
    previous = s.shown && s.stays ? s.shown : "";
  }
  EXPECT_TRUE(fs::exists(dir.path() / "glimo-0001.png"));
  EXPECT_EQ(t.out().find("glimo: paused"), std::string::npos);  // nothing over the picture
  t.child().type("x");
  EXPECT_EQ(t.wait(60), 0);
  EXPECT_NE(t.out().find("WOW!!, That was a fantastic demo!"), std::string::npos);
}

// From --start at a line, and on Page Down and Page Up (paused first, so that the line left is
// known), the terminal shows the line left until the line sought is there (at the start, no
// picture or a blank one): none of the replay's way up to it. The lines are drawn as the
// program draws them, from a run in virtual time; what is compared is the cell rows of the
// show's text, which stand still while a line is up and where no sign is written, on the
// screen as it is between any two rows written.
TEST(TerminalShow, RealTimeNoOtherLineAtTheStartNorAfterASeek) {
  testing_support::TuneDir dir;
  // A line late in the show, so that the replay up to it outlasts the terminal's spacing of
  // frames and a frame of the way there would be drawn: --start=204.2 is on the line up from
  // 204.14 s, the next is up from 207.14 s, the one before from 201.14 s.
  const auto shots = testing_support::run_command(
      "cd '" + dir.path().string() + "' && '" GLIMO_BINARY
      "' --fast --video=none --key-at=208 --screenshot=201.5:before.png --screenshot=204.5:start.png "
      "--screenshot=207.5:next.png Dorp.mod",
      dir);
  ASSERT_EQ(shots.code, 0) << shots.err;
  ProgramsEnvironment env;
  std::vector<TerminalScreen> drawings;
  for (const char* name : {"before.png", "start.png", "next.png"}) {
    const auto img = show_model::read_png(dir.file(name));
    ASSERT_TRUE(img) << name;
    drawings.push_back(drawn(*testing_support::frame_of_screenshot(*img), 100, 40, env.envp()));
  }
  // The text's rows: the picture's cells that lie within scan lines 420 to 455 (below them the
  // text's reflection moves).
  const TerminalScreen::Box picture = drawings[1].cells_holding(kUpperHalf);
  ASSERT_GT(picture.height, 10);
  std::vector<int> text_row_numbers;
  for (int r = 0; r < picture.height; ++r)
    if (r * 480 >= 420 * picture.height && (r + 1) * 480 <= 456 * picture.height)
      text_row_numbers.push_back(picture.top + r);
  ASSERT_FALSE(text_row_numbers.empty());
  const auto text_rows = [&](const TerminalScreen& screen) {
    std::vector<Row> rows;
    for (const int y : text_row_numbers) rows.push_back(row_of(screen, y, 100));
    return rows;
  };
  std::vector<std::vector<Row>> line;
  for (const TerminalScreen& d : drawings) line.push_back(text_rows(d));
  const std::vector<Row> blank = text_rows(TerminalScreen(100, 40));
  ASSERT_TRUE(line[0] != line[1]);
  ASSERT_TRUE(line[1] != line[2]);
  ASSERT_TRUE(line[0] != line[2]);

  OnTerminal t(dir.path(), {"--video=terminal", "--start=204.2", "Dorp.mod"});
  ASSERT_TRUE(t.child().started());
  // Each text row on the picture is the one of a line allowed, or a fault.
  std::vector<const std::vector<Row>*> allowed;
  int faults = 0;
  t.before_each_placement([&](const TerminalScreen& screen) {
    if (!screen.alternate()) return;  // no picture yet
    const std::vector<Row> rows = text_rows(screen);
    for (std::size_t y = 0; y < rows.size(); ++y) {
      const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const auto* l) { return (*l)[y] == rows[y]; });
      faults += !known;
    }
  });
  const auto shows = [&](const std::vector<Row>& l) {
    return [&] { return t.screen().alternate() && text_rows(t.screen()) == l; };
  };
  const auto a_while = [&] { t.read_until([] { return false; }, 0.3); };
  {
    SCOPED_TRACE("--start");
    allowed = {&blank, &line[1]};
    ASSERT_TRUE(t.read_until(shows(line[1]), 60)) << screen_text(t.screen());
    a_while();
    EXPECT_EQ(faults, 0) << "rows of no line allowed on the screen";
  }
  struct Seek {
    const char* name;
    const char* typed;
    std::size_t from, to;
  };
  for (const Seek& s : {Seek{"Page Down", "\033[6~", 1, 2}, Seek{"Page Up", "\033[5~", 2, 1},
                        Seek{"Page Up", "\033[5~", 1, 0}}) {
    SCOPED_TRACE(s.name);
    t.child().type("p");
    ASSERT_TRUE(t.read_until([&] { return screen_text(t.screen()).find(" paused") != std::string::npos; }, 20))
        << screen_text(t.screen());
    ASSERT_TRUE(shows(line[s.from])()) << "the line left is not the one it was";
    faults = 0;
    allowed = {&line[s.from], &line[s.to]};
    t.child().type(s.typed);
    ASSERT_TRUE(t.read_until(shows(line[s.to]), 60)) << screen_text(t.screen());
    a_while();
    EXPECT_EQ(faults, 0) << "rows of no line allowed on the screen";
  }
  t.child().type("x");
  EXPECT_EQ(t.wait(60), 0);
}

// At the device menu, before any picture, P is the menu's: "No sound".
TEST(TerminalShow, RealTimeMenuTakesP) {
  testing_support::TuneDir dir;
  OnTerminal t(dir.path(), {"--video=terminal"});
  ASSERT_TRUE(t.child().started());
  ASSERT_TRUE(t.read_until([&] { return t.out().find("Select an output device : ") != std::string::npos; }, 20));
  t.child().type("p");
  EXPECT_EQ(t.wait(20), 2);
}

}  // namespace
