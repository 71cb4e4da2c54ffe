// The picture in a terminal, written to a pseudo-terminal of a known size and read back through
// a model of the terminal: where the picture lands, when a frame is written, and how the
// terminal is given back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/terminal/terminal_video.h"
#include "pc/vga.h"
#include "support/pty.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::Pty;
using testing_support::TerminalScreen;
constexpr int kW = pc::vga::kWidth, kH = pc::vga::kHeight;
constexpr char32_t kUpperHalf = U'\u2580';

char* kTrueColour[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("COLORTERM=truecolor"), nullptr};
char* k256Colours[] = {const_cast<char*>("TERM=screen-256color"), nullptr};
char* k16Colours[] = {const_cast<char*>("TERM=linux"), nullptr};

// Black, with a red block (entry 1) over the middle half of the picture in both directions;
// entry 2 is white. Picture 1 of a run.
std::unique_ptr<pc::vga::Frame> red_block() {
  auto f = std::make_unique<pc::vga::Frame>();
  f->graphics = true;
  f->shown_lines = kH;
  f->palette[1] = 0xFF0000;
  f->palette[2] = 0xFFFFFF;
  for (int y = kH / 4; y < 3 * kH / 4; ++y)
    for (int x = kW / 4; x < 3 * kW / 4; ++x) f->pixels[std::size_t(y) * kW + x] = 1;
  f->serial = 1;
  f->line_serial.fill(1);
  return f;
}

// The cells the picture covers on the screen shown now.
TerminalScreen::Box picture_box(const TerminalScreen& s) { return s.cells_holding(kUpperHalf); }

bool reddish(const testing_support::Rgb8& c) { return c.r >= 128 && c.g < 64 && c.b < 64; }
bool dark(const testing_support::Rgb8& c) { return c.r < 48 && c.g < 48 && c.b < 48; }

class TerminalVideoTest : public ::testing::Test {
 protected:
  void open(int columns, int rows, char** env) {
    pty_ = std::make_unique<Pty>(columns, rows);
    ASSERT_TRUE(pty_->ok());
    screen_ = std::make_unique<TerminalScreen>(columns, rows);
    std::string error;
    video_ = host::TerminalVideo::open(pty_->slave(), env, error);
    ASSERT_TRUE(video_) << error;
  }
  // What `step` writes, fed to the screen model. The output is read while `step` runs, as a
  // terminal would, so a frame larger than the pseudo-terminal's buffer does not stall it.
  std::string written(const std::function<void()>& step) {
    std::thread t(step);
    std::string out = pty_->read_until_quiet(200);
    t.join();
    out += pty_->read_until_quiet(20);
    screen_->feed(out);
    return out;
  }

  std::unique_ptr<Pty> pty_;
  std::unique_ptr<TerminalScreen> screen_;
  std::unique_ptr<host::TerminalVideo> video_;
};

TEST_F(TerminalVideoTest, FitsThePictureAtFourToThreeCentredWithItsColours) {
  struct Case {
    const char* name;
    int columns, rows;
    char** env;
  };
  const Case cases[] = {
      {"24-bit colour, wide", 100, 40, kTrueColour},
      {"256 colours, 80 x 24", 80, 24, k256Colours},
      {"16 colours, tall", 60, 50, k16Colours},
  };
  const auto frame = red_block();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.columns, c.rows, c.env);
    written([&] { video_->present(*frame); });
    ASSERT_TRUE(screen_->alternate());
    EXPECT_FALSE(screen_->cursor_shown());

    const TerminalScreen::Box b = picture_box(*screen_);
    ASSERT_GT(b.width, 0);
    // Cells twice as tall as wide: width / (2 height) is 4 / 3 to within a cell.
    EXPECT_LE(std::abs(3 * b.width - 8 * b.height), 8) << b.width << " x " << b.height;
    EXPECT_TRUE(b.width == c.columns || b.height == c.rows);
    EXPECT_LE(std::abs(b.left - (c.columns - 1 - b.right())), 1);
    EXPECT_LE(std::abs(b.top - (c.rows - 1 - b.bottom())), 1);

    // Cells well inside the block are red in both halves; cells well outside are black.
    int red = 0, wrong = 0;
    for (int y = b.top; y <= b.bottom(); ++y)
      for (int x = b.left; x <= b.right(); ++x) {
        const double u = (x - b.left + 0.5) / b.width, v = (y - b.top + 0.5) / b.height;
        const double cell_u = 1.0 / b.width, cell_v = 1.0 / b.height;
        const auto& cell = screen_->at(x, y);
        const bool inside = u > 0.25 + cell_u && u < 0.75 - cell_u && v > 0.25 + cell_v && v < 0.75 - cell_v;
        const bool outside = u < 0.25 - cell_u || u > 0.75 + cell_u || v < 0.25 - cell_v || v > 0.75 + cell_v;
        if (inside) {
          red++;
          wrong += !(reddish(cell.fg) && reddish(cell.bg));
        } else if (outside) {
          wrong += !(dark(cell.fg) && dark(cell.bg));
        }
      }
    EXPECT_GT(red, b.width * b.height / 8);
    EXPECT_EQ(wrong, 0);
    video_.reset();
  }
}

TEST_F(TerminalVideoTest, WritesAFrameOnlyWhenThePictureOrTheSizeChanged) {
  open(100, 40, kTrueColour);
  auto frame = red_block();
  const std::string first = written([&] { video_->present(*frame); });
  EXPECT_EQ(written([&] { video_->present(*frame); }), "");
  EXPECT_EQ(written([&] { video_->refresh(); }), "");

  // The top six scan lines white: the top row of cells alone is written again.
  std::fill(frame->pixels.begin(), frame->pixels.begin() + 6 * kW, 2);
  frame->serial = 2;
  const std::string changed = written([&] { video_->present(*frame); });
  EXPECT_GT(changed.size(), 0u);
  EXPECT_LT(changed.size(), first.size() / 10);
  const TerminalScreen::Box whole = picture_box(*screen_);
  EXPECT_EQ(screen_->at(whole.left, whole.top).fg, (testing_support::Rgb8{255, 255, 255}));
  EXPECT_EQ(screen_->at(whole.left + whole.width / 2, whole.top + whole.height / 2).fg,
            (testing_support::Rgb8{255, 0, 0}));

  // Text mode leaves the terminal to the text.
  auto text = std::make_unique<pc::vga::Frame>();
  text->serial = 3;
  EXPECT_EQ(written([&] { video_->present(*text); }), "");

  // A smaller window: the last picture again, fitted to it.
  pty_->resize(60, 20);
  std::raise(SIGWINCH);
  EXPECT_TRUE(video_->due());
  screen_ = std::make_unique<TerminalScreen>(60, 20);
  screen_->feed("\033[?1049h");
  EXPECT_FALSE(written([&] { video_->refresh(); }).empty());
  const TerminalScreen::Box b = picture_box(*screen_);
  EXPECT_EQ(b.height, 20);
  EXPECT_LE(std::abs(3 * b.width - 8 * b.height), 8) << b.width << " x " << b.height;
  EXPECT_EQ(screen_->at(b.left + b.width / 2, b.top + b.height / 2).fg, (testing_support::Rgb8{255, 0, 0}));
}

TEST_F(TerminalVideoTest, GivesTheTerminalBack) {
  const auto frame = red_block();
  auto red = std::make_unique<pc::vga::Frame>(*frame);
  red->pixels.fill(1);
  red->serial = 2;
  {
    SCOPED_TRACE("closed: the screen as it was, the cursor shown; later frames ignored");
    open(80, 24, kTrueColour);
    screen_->feed("before");
    written([&] { video_->present(*frame); });
    const std::string out = written([&] { video_->close(); });
    EXPECT_FALSE(screen_->alternate());
    EXPECT_TRUE(screen_->cursor_shown());
    EXPECT_NE(out.find("\033[0m"), std::string::npos);  // colours reset
    EXPECT_EQ(screen_->at(0, 0).ch, U'b');
    EXPECT_EQ(written([&] { video_->present(*red); }), "");
    EXPECT_FALSE(video_->due());
  }
  {
    SCOPED_TRACE("from a signal handler: the same, and the picture comes back with the next frame");
    open(80, 24, kTrueColour);
    written([&] { video_->present(*frame); });
    written([] { host::TerminalVideo::restore_from_signal(); });
    EXPECT_FALSE(screen_->alternate());
    EXPECT_TRUE(screen_->cursor_shown());
    EXPECT_EQ(written([] { host::TerminalVideo::restore_from_signal(); }), "");  // once
    written([&] { video_->present(*frame); });
    EXPECT_TRUE(screen_->alternate());
    EXPECT_FALSE(screen_->cursor_shown());
    EXPECT_GT(picture_box(*screen_).width, 0);
    video_.reset();  // closes
    screen_->feed(pty_->read_until_quiet(50));
    EXPECT_FALSE(screen_->alternate());
    EXPECT_TRUE(screen_->cursor_shown());
  }
  {
    SCOPED_TRACE("nothing drawn, nothing to give back");
    open(80, 24, kTrueColour);
    EXPECT_EQ(written([&] { video_->close(); }), "");
  }
}

// The program mutes its standard output while a seek replays the show: the picture, and the
// way back from a signal handler, stay on the terminal.
TEST_F(TerminalVideoTest, StaysOnTheTerminalWhenItsDescriptorPointsElsewhere) {
  const auto frame = red_block();
  open(80, 24, kTrueColour);
  written([&] { video_->present(*frame); });
  const int null = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  ::dup2(null, pty_->slave());
  ::close(null);
  written([&] { video_->set_signs({host::Sign{host::Sign::Place::top, {"line 2 of 9"}}}); });
  std::string text;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) text += char(screen_->at(x, y).ch < 0x80 ? screen_->at(x, y).ch : '#');
  EXPECT_NE(text.find("line 2 of 9"), std::string::npos);
  written([] { host::TerminalVideo::restore_from_signal(); });
  EXPECT_FALSE(screen_->alternate());
  EXPECT_TRUE(screen_->cursor_shown());
}

TEST_F(TerminalVideoTest, ImagesWhereTheTerminalHasThemAndSaysItsCellSize) {
  char* sixels[] = {const_cast<char*>("TERM=foot"), nullptr};
  const auto frame = red_block();
  {
    SCOPED_TRACE("cells of 10 x 20 pixels: a sixel image of 4:3 pixels within the window");
    pty_ = std::make_unique<Pty>(80, 24, 800, 480);
    std::string error;
    video_ = host::TerminalVideo::open(pty_->slave(), sixels, error);
    ASSERT_TRUE(video_) << error;
    screen_ = std::make_unique<TerminalScreen>(80, 24);
    const std::string out = written([&] { video_->present(*frame); });
    // DCS ... q, then the raster attributes "Pan;Pad;Ph;Pv.
    const std::size_t dcs = out.find("\033P");
    ASSERT_NE(dcs, std::string::npos);
    const std::size_t raster = out.find('"', dcs);
    ASSERT_NE(raster, std::string::npos);
    int pan = 0, pad = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + raster, "\"%d;%d;%d;%d", &pan, &pad, &w, &h), 4) << out.substr(dcs, 40);
    EXPECT_LE(w, 800);
    EXPECT_LE(h, 480 - 20);  // clear of the last row, which could scroll
    EXPECT_NEAR(double(w) / h, 4.0 / 3.0, 0.05) << w << " x " << h;
    EXPECT_EQ(picture_box(*screen_).width, 0) << "no cells";
  }
  {
    SCOPED_TRACE("cell size unknown: half-block cells");
    open(80, 24, sixels);
    const std::string out = written([&] { video_->present(*frame); });
    EXPECT_EQ(out.find("\033P"), std::string::npos);
    EXPECT_EQ(picture_box(*screen_).width, 64);
  }
}

TEST(TerminalVideo, NeedsATerminalThatPlacesTheCursor) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string error;
  EXPECT_FALSE(host::TerminalVideo::open(fds[1], kTrueColour, error));
  EXPECT_NE(error.find("not a terminal"), std::string::npos);
  close(fds[0]);
  close(fds[1]);

  Pty pty(80, 24);
  char* dumb[] = {const_cast<char*>("TERM=dumb"), nullptr};
  EXPECT_FALSE(host::TerminalVideo::open(pty.slave(), dumb, error));
  EXPECT_NE(error.find("dumb"), std::string::npos);
}

}  // namespace
