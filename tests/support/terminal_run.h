// The program on a pseudo-terminal of its own, and what it draws there, read through the
// terminal screen model: the text of its rows, its picture's cells, and what the program's
// terminal picture draws of a frame.
#pragma once

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/terminal/terminal_video.h"
#include "support/child.h"
#include "support/pty.h"
#include "support/terminal_screen.h"

namespace testing_support {

inline constexpr char32_t kUpperHalf = U'\u2580';

// What the program's terminal picture draws of `frame` on a terminal of columns x rows that
// `env` describes.
inline TerminalScreen drawn(const pc::vga::Frame& frame, int columns, int rows, char** env) {
  TerminalScreen screen(columns, rows);
  Pty pty(columns, rows);
  EXPECT_TRUE(pty.ok());
  std::string error;
  auto video = host::TerminalVideo::open(pty.slave(), env, error);
  EXPECT_TRUE(video) << error;
  if (!pty.ok() || !video) return screen;
  std::thread draw([&] { video->present(frame); });
  screen.feed(pty.read_until_quiet(300));
  draw.join();
  screen.feed(pty.read_until_quiet(20));
  return screen;
}

// The program on a pseudo-terminal of 100 x 40 of its own (its controlling terminal, as in a
// shell), with no display, in `dir`; what it writes drawn on a screen of that size.
class OnTerminal {
 public:
  OnTerminal(const std::filesystem::path& dir, std::vector<std::string> args) : child_(program(std::move(args)), options(dir)) {}

  // Reads the output until `done` holds or `seconds` pass.
  bool read_until(const std::function<bool()>& done, double seconds) {
    return wait_for(
        [&] {
          catch_up();
          return done();
        },
        seconds);
  }
  bool picture_up() const {
    return screen_.alternate() && screen_.cells_holding(kUpperHalf).width > 0;
  }
  // Waits for the program's end (reading all it writes); its exit code, or -1 when it had to be
  // killed.
  int wait(double seconds) {
    const int status = child_.wait(seconds);
    catch_up();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  Child& child() { return child_; }
  const std::string& out() const { return out_; }
  const TerminalScreen& screen() const { return screen_; }
  // Called on the screen as it is before each cursor placement in what the program writes:
  // every row written before it is whole there, whichever way the writes were cut up.
  void before_each_placement(std::function<void(const TerminalScreen&)> look) { look_ = std::move(look); }

 private:
  static std::vector<std::string> program(std::vector<std::string> args) {
    args.insert(args.begin(), GLIMO_BINARY);
    return args;
  }
  static ChildOptions options(const std::filesystem::path& dir) {
    ChildOptions o;
    o.io = ChildOptions::Io::terminal;
    o.columns = 100;
    o.rows = 40;
    o.dir = dir.string();
    o.env = {"TERM=xterm-256color", "COLORTERM=truecolor", "SDL_AUDIODRIVER=dummy", "DISPLAY", "WAYLAND_DISPLAY"};
    return o;
  }
  void catch_up() {
    out_ = child_.output();
    const auto feed = [&](std::size_t to) {
      screen_.feed(out_.substr(fed_, to - fed_));
      fed_ = to;
    };
    for (std::size_t at = fed_; look_ && (at = out_.find("\033[", at)) != std::string::npos; ++at) {
      std::size_t end = at + 2;
      while (end < out_.size() && (std::isdigit(static_cast<unsigned char>(out_[end])) || out_[end] == ';')) ++end;
      if (end == out_.size()) return feed(at);  // the rest of it comes later
      if (out_[end] == 'H' && at > fed_) {
        feed(at);
        look_(screen_);
      }
    }
    feed(look_ && !out_.empty() && out_.back() == '\033' ? out_.size() - 1 : out_.size());
  }

  Child child_;
  std::string out_;
  std::size_t fed_ = 0;
  TerminalScreen screen_{100, 40};
  std::function<void(const TerminalScreen&)> look_;
};

// The text of the terminal's rows, joined by newlines.
inline std::string screen_text(const TerminalScreen& screen) {
  std::string text;
  for (int y = 0; y < screen.rows(); ++y) {
    for (int x = 0; x < 100; ++x) {
      const char32_t ch = screen.at(x, y).ch;
      text += ch < 0x80 ? char(ch) : '#';
    }
    text += '\n';
  }
  return text;
}

// What a terminal's row shows, cell by cell: an upper half block its two colours, a blank its
// background twice, anything else its character.
struct Shown {
  Rgb8 top, bottom;
  char32_t other = 0;
  bool operator==(const Shown&) const = default;
};
using Row = std::vector<Shown>;
inline Row row_of(const TerminalScreen& screen, int y, int columns) {
  Row row;
  for (int x = 0; x < columns; ++x) {
    const TerminalScreen::Cell& c = screen.at(x, y);
    row.push_back(c.ch == kUpperHalf ? Shown{c.fg, c.bg} : c.ch == U' ' ? Shown{c.bg, c.bg} : Shown{{}, {}, c.ch});
  }
  return row;
}

// The environment the program gets on its terminal (OnTerminal's), for drawing what it would.
class ProgramsEnvironment {
 public:
  ProgramsEnvironment() {
    const auto named = [](const std::string& e, const char* name) { return e.rfind(std::string(name) + "=", 0) == 0; };
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!named(entry, "TERM") && !named(entry, "COLORTERM") && !named(entry, "DISPLAY") &&
          !named(entry, "WAYLAND_DISPLAY"))
        entries_.push_back(entry);
    }
    for (std::string& e : entries_) pointers_.push_back(e.data());
    pointers_.push_back(nullptr);
  }
  char** envp() { return pointers_.data(); }

 private:
  std::vector<std::string> entries_{"TERM=xterm-256color", "COLORTERM=truecolor"};
  std::vector<char*> pointers_;
};

}  // namespace testing_support
