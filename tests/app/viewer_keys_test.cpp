// The window's own keys, through the program in a window on an X server of the test's own,
// driven by xdotool: F12 snapshots, P or Pause to pause and go on, Page Down / Page Up to the
// next / previous line (with nothing of the way there on screen), F11 or Alt+Enter full screen
// and back (with a window manager on the server, which alone resizes a full-screen window), the
// signs over the picture that never reach a snapshot, the sound level, the sound file (or pipe)
// through seeks, and the keys that end the show (any but these and a modifier on its own).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "app/icon.h"
#include "host/scaler.h"
#include "show/show_model.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/screenshot_frame.h"
// Last: Xlib's macros would clash with names in the headers above.
#include "support/window_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::InWindow;
using testing_support::output_of;
using testing_support::Picture;
using testing_support::read_bytes;
using testing_support::ScratchDir;
using testing_support::TuneDir;
using testing_support::wait_for;
using testing_support::Xvfb;

// The 640 x 480 picture a window of that size shows, from what a larger one shows: the dot under
// the centre of each, the picture scaled to fit at 4:3.
Picture at_base_size(const Picture& large) {
  const host::Placement place = host::place_picture(large.width, large.height, host::Fit::letterbox);
  Picture p{640, 480, std::vector<std::uint32_t>(std::size_t(640) * 480)};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      p.dots[std::size_t(y) * 640 + std::size_t(x)] =
          large.at(place.x + (2 * x + 1) * place.w / 1280, place.y + (2 * y + 1) * place.h / 960);
  return p;
}

// A 640 x 480 snapshot's dots.
Picture picture_of_png(const std::vector<std::uint8_t>& bytes) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return p;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return p;
  p.width = int(image.width);
  p.height = int(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    p.dots.push_back(std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
  return p;
}

// Whether two 640 x 480 pictures show the same line of the show's text: its rows at the bottom,
// which stand still while a line is up, and where no sign is drawn.
bool same_line(const Picture& a, const Picture& b) {
  if (a.width != 640 || b.width != 640 || a.height != 480 || b.height != 480) return false;
  return std::equal(a.dots.begin() + 420 * 640, a.dots.end(), b.dots.begin() + 420 * 640);
}

// Where two pictures of one size differ: the bounding box x0, y0, x1, y1 (empty when alike).
std::array<int, 4> differing(const Picture& a, const Picture& b) {
  std::array<int, 4> box{a.width, a.height, 0, 0};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y)) box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
  return box;
}

std::size_t colours_in(const Picture& p) { return std::set<std::uint32_t>(p.dots.begin(), p.dots.end()).size(); }

class ViewerRealTime : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> args = options;
    if (with_tune) args.push_back(tune);
    const Xvfb::Manager manager = window_manager ? Xvfb::window_manager : Xvfb::no_window_manager;
    ASSERT_TRUE(Xvfb::available(Xvfb::no_window_manager)) << "no X server of its own: Xvfb or xdotool did not start (make test installs them)";
    ASSERT_TRUE(Xvfb::available(manager)) << "no window manager: openbox did not start (make test installs it)";
    std::string why;
    run = testing_support::open_in_window(dir, args, env, manager, screen, x, why);
    ASSERT_TRUE(run) << why;
  }

  // A line on standard error after `from` (a size of it before).
  bool says(const std::string& line, std::size_t from = 0) {
    return wait_for([&] { return run->err().find(line, from) != std::string::npos; }, 20);
  }

  // A key that is no window key ends the show at its next stage, the way it always ends.
  void expect_ended_by_a_key() {
    ASSERT_TRUE(run->key("x"));
    const int status = run->wait(120);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << run->err();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run->err();
    EXPECT_NE(run->out().find("WOW!!, That was a fantastic demo!"), std::string::npos) << run->out();
  }

  std::vector<std::string> options;  // before the tune
  std::vector<std::string> env;      // the program's environment besides the display's
  bool with_tune = true;             // false: the device menu comes first
  bool window_manager = false;
  std::string screen;  // the X server's screen ("1440x1080x24"), or its default
  TuneDir tune_dir{TuneDir::tone};  // the tune apart from the current directory, where the snapshots go
  std::string tune = tune_dir.tune();
  ScratchDir dir;
  std::unique_ptr<Xvfb> x;
  std::unique_ptr<InWindow> run;
};

TEST_F(ViewerRealTime, SnapshotsPauseAndLines) {
  EXPECT_NE(run->err().find("F12 snapshot"), std::string::npos) << run->err();  // the keys named
  const std::vector<std::uint8_t> first = run->snapshot();
  ASSERT_FALSE(first.empty()) << run->err();
  ASSERT_TRUE(fs::exists(dir.file("glimo-0001.png")));
  ASSERT_TRUE(run->moves_on_from(first)) << "the show stands still";
  ASSERT_TRUE(fs::exists(dir.file("glimo-0002.png")));

  for (const char* pause : {"p", "Pause"}) {
    SCOPED_TRACE(std::string(pause) + " pauses, the picture holds; again, it goes on and moves again");
    const std::size_t before = run->err().size();
    ASSERT_TRUE(run->key(pause));
    ASSERT_TRUE(says("glimo: paused", before)) << run->err();
    const std::vector<std::uint8_t> held = run->snapshot();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(run->snapshot(), held);
    ASSERT_TRUE(run->key(pause));
    ASSERT_TRUE(says("glimo: going on", before)) << run->err();
    EXPECT_TRUE(run->moves_on_from(held));
  }
  // From a pause, so that only the seek (which ends the pause) can change the picture; the show
  // goes on from the line sought.
  for (const char* seek : {"Next", "Prior"}) {
    SCOPED_TRACE(std::string(seek) + " goes to the next / previous line");
    const std::size_t before = run->err().size();
    ASSERT_TRUE(run->key("p"));
    ASSERT_TRUE(says("glimo: paused", before)) << run->err();
    const std::vector<std::uint8_t> held = run->snapshot();
    const std::size_t paused = run->err().size();
    ASSERT_TRUE(run->key(seek));
    std::vector<std::uint8_t> sought;
    EXPECT_TRUE(wait_for([&] { return (sought = run->snapshot()) != held; }, 30));
    EXPECT_TRUE(run->moves_on_from(sought)) << "the show stands still after the seek";
    EXPECT_EQ(run->err().find("glimo: going on", paused), std::string::npos) << run->err();
  }
  ASSERT_TRUE(run->running()) << run->err();
  expect_ended_by_a_key();
}

// A key at the start ends the show within seconds; the window's keys never reach the show, and a
// modifier on its own is no key, so the show goes on well past that.
TEST_F(ViewerRealTime, NoWindowKeyNorModifierEndsTheShow) {
  for (const char* key : {"shift", "ctrl", "alt", "F11", "F11", "alt+Return", "alt+Return", "F12", "p", "p", "Pause",
                          "Pause", "Next", "Prior", "F1", "F1", "F7", "F8", "F9", "F9", "shift+p", "shift+p"})
    ASSERT_TRUE(run->key(key)) << key;
  EXPECT_EQ(run->wait(12), -1) << run->err();
  expect_ended_by_a_key();
}

// The window's icon is the show's ball letter, as the library draws it.
TEST_F(ViewerRealTime, TheIconIsTheBallLetter) {
  Display* d = XOpenDisplay(x->display().c_str());
  ASSERT_NE(d, nullptr);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(d, run->id(), XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 16, False, AnyPropertyType,
                               &type, &format, &items, &after, &data),
            Success);
  std::vector<std::uint32_t> icon;
  // Xlib hands 32-bit items as longs.
  for (unsigned long i = 0; data && i < items; ++i) icon.push_back(std::uint32_t(reinterpret_cast<unsigned long*>(data)[i]));
  if (data) XFree(data);
  XCloseDisplay(d);
  ASSERT_GE(icon.size(), 2u);
  EXPECT_EQ(icon[0], std::uint32_t(app::kIconSize));
  EXPECT_EQ(icon[1], std::uint32_t(app::kIconSize));
  const std::vector<std::uint32_t> drawn = app::ball_letter_icon();
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), icon.begin() + 2, icon.end()));
  const auto red = std::count_if(drawn.begin(), drawn.end(), [](std::uint32_t p) {
    return (p >> 24) == 0xFF && ((p >> 16) & 0xFF) > 2 * (((p >> 8) & 0xFF) + (p & 0xFF));
  });
  EXPECT_GT(red, 400);  // red balls
  EXPECT_EQ(drawn[0] >> 24, 0u);  // between them, nothing
  expect_ended_by_a_key();
}

// Pictures the window shows, read as fast as the X server gives them, for `seconds`.
std::vector<Picture> watch(const InWindow& run, double seconds) {
  std::vector<Picture> seen;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) seen.push_back(run.picture());
  return seen;
}

// The picture once it holds still (after a pause: a frame may be on its way).
Picture held_picture(const InWindow& run) {
  Picture held;
  wait_for(
      [&] {
        const Picture before = std::exchange(held, run.picture());
        return held == before && colours_in(held) > 1;
      },
      10);
  return held;
}

// The signs are on the picture shown and never in a snapshot: the pause sign, the help, the
// sound level's passing sign; each action says what it did on standard error too.
TEST_F(ViewerRealTime, SignsOnTheScreenNotInSnapshots) {
  ASSERT_TRUE(run->key("p"));
  ASSERT_TRUE(says("glimo: paused")) << run->err();
  const Picture paused = held_picture(*run);
  const Picture shot = picture_of_png(run->snapshot());
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(paused.width, 640) << "the window is not 640 x 480";
  const std::array<int, 4> sign = differing(paused, shot);
  EXPECT_LT(sign[0], sign[2]) << "no pause sign on the screen";
  EXPECT_LT(sign[2], 320) << "the pause sign is in the top left corner";
  EXPECT_LT(sign[3], 80);

  ASSERT_TRUE(run->key("F1"));
  // (The snapshot's own passing sign is at the top; the help is in the middle.)
  EXPECT_TRUE(wait_for([&] { return differing(run->picture(), paused)[3] > 300; }, 10)) << "no help on the screen";
  EXPECT_EQ(picture_of_png(run->snapshot()), shot);
  ASSERT_TRUE(run->key("F1"));
  EXPECT_TRUE(wait_for([&] { return run->picture() == paused; }, 10)) << "the help stays";

  struct Level {
    const char* key;
    const char* said;
  };
  for (const Level& level : {Level{"F8", "glimo: sound 0 dB"}, Level{"F7", "glimo: sound -3 dB"},
                             Level{"F9", "glimo: sound off"}, Level{"F9", "glimo: sound -3 dB"}}) {
    SCOPED_TRACE(level.key);
    const std::size_t before = run->err().size();
    ASSERT_TRUE(run->key(level.key));
    EXPECT_TRUE(says(level.said, before)) << run->err();
  }
  // The level's sign passes at the top, and fades within seconds.
  const std::array<int, 4> passing = differing(run->picture(), paused);
  EXPECT_LT(passing[1], 80);
  EXPECT_GT(passing[2], 320);
  EXPECT_EQ(picture_of_png(run->snapshot()), shot);
  EXPECT_TRUE(wait_for([&] { return run->picture() == paused; }, 10)) << "the passing sign stays";

  ASSERT_TRUE(run->key("p"));
  ASSERT_TRUE(says("glimo: going on")) << run->err();
  expect_ended_by_a_key();
}

// Live from a line of the stage loop, where each line stands for three seconds.
class FromALineRealTime : public ViewerRealTime {
 protected:
  FromALineRealTime() { options = {"--start=45.2"}; }

  // After Page Down or Page Up the window shows the line it left until the line sought is
  // there: none of the show's way up to it (the replay from the start) reaches the screen.
  void seek_shows_no_other_line() {
    // The line up first: a slow build (ThreadSanitizer's) may still show the fresh window's
    // black when the first pause comes, and its first frame then arrives paused.
    const Picture black{640, 480, std::vector<std::uint32_t>(std::size_t(640) * 480)};
    ASSERT_TRUE(wait_for([&] { return !same_line(run->picture(), black); }, 20)) << "no line shown";
    for (const char* seek : {"Next", "Prior", "Prior"}) {
      SCOPED_TRACE(seek);
      const std::size_t before = run->err().size();
      ASSERT_TRUE(run->key("p"));
      ASSERT_TRUE(says("glimo: paused", before)) << run->err();
      const Picture left = held_picture(*run);
      ASSERT_TRUE(run->key(seek));
      const std::vector<Picture> seen = watch(*run, 1.5);
      const Picture& sought = seen.back();
      EXPECT_FALSE(same_line(left, sought)) << "the seek did not arrive";
      for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(same_line(seen[i], left) || same_line(seen[i], sought)) << "picture " << i << " of " << seen.size();
    }
    expect_ended_by_a_key();
  }
};

TEST_F(FromALineRealTime, ASeekShowsNoOtherLine) { seek_shows_no_other_line(); }

// The same through SDL's renderer, which the window takes wherever drawing is not in software
// (most desktops): the texture it keeps is drawn anew from the line sought.
class FromALineOnTheRendererRealTime : public FromALineRealTime {
 protected:
  FromALineOnTheRendererRealTime() { env = {"SDL_RENDER_DRIVER=software"}; }
};

TEST_F(FromALineOnTheRendererRealTime, ASeekShowsNoOtherLine) { seek_shows_no_other_line(); }

// A live run from --start shows the black of a fresh window (with the line's sign), then the
// line there and nothing before it. The line is known from a run in virtual time; the watch may
// outlast it (the next line comes 2.8 s after the start), and what follows it is the show
// going on.
TEST_F(FromALineRealTime, StartShowsNoOtherLine) {
  ScratchDir shot_dir;
  const auto shot = testing_support::run_command(
      "'" GLIMO_BINARY "' --fast --video=none --screenshot=46:'" + shot_dir.file("line.png") + "' '" + tune + "'",
      shot_dir);
  ASSERT_EQ(shot.code, 0) << shot.err;
  const Picture line = picture_of_png(testing_support::read_bytes(shot_dir.file("line.png")));
  const std::vector<Picture> seen = watch(*run, 2);
  const Picture black{640, 480, std::vector<std::uint32_t>(std::size_t(640) * 480)};  // the window before (its sign apart)
  bool reached = false;
  for (std::size_t i = 0; i < seen.size() && !reached; ++i) {
    reached = same_line(seen[i], line);
    if (!reached) {
      EXPECT_TRUE(same_line(seen[i], black)) << "picture " << i << " of " << seen.size();
    }
  }
  EXPECT_TRUE(reached) << "the line sought never came";
  expect_ended_by_a_key();
}

// Live from a line with the sound file in a file or on a pipe (a FIFO read by a thread of the
// test's). A seek runs the show again from its start up to the line sought: a file is written
// afresh then; a pipe, where nothing can be taken back, goes on from where it was. Either way it
// ends holding the show's clock once, as long as the show ran, not the replay's way up to the
// line again for every seek.
class SeekWithASoundFileRealTime : public ViewerRealTime {
 protected:
  explicit SeekWithASoundFileRealTime(bool pipe) : path(dir.file(pipe ? "sound.fifo" : "sound.wav")) {
    options = {"--start=45.2", "--wav=" + path};
    if (!pipe) return;
    ::mkfifo(path.c_str(), 0600);
    reader = std::thread([this] {
      // Every writer's stream, the last one kept: a run tried again on a fresh server writes anew.
      for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0 || stop) {
          if (fd >= 0) ::close(fd);
          break;
        }
        std::vector<std::uint8_t> got;
        char buf[65536];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.insert(got.end(), buf, buf + n);
        ::close(fd);
        std::lock_guard lock(mutex);
        streamed = std::move(got);
        ++streams;
      }
      done = true;
    });
  }
  ~SeekWithASoundFileRealTime() override {
    run.reset();
    stop = true;
    // The reader waits for a next writer: one that comes and goes wakes it.
    while (reader.joinable() && !done) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (reader.joinable()) reader.join();
  }

  // Two lines on, one back, then a key ends the show; the sound file's length in seconds and
  // the seconds the run took, from before the program started.
  void seek_then_end(bool pipe) {
    int streams_before = 0;
    {
      std::lock_guard lock(mutex);
      streams_before = streams;
    }
    const Picture black{640, 480, std::vector<std::uint32_t>(std::size_t(640) * 480)};
    ASSERT_TRUE(wait_for([&] { return !same_line(run->picture(), black); }, 20)) << "no line shown";
    for (const char* seek : {"Next", "Next", "Prior"}) {
      ASSERT_TRUE(run->key(seek));
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    expect_ended_by_a_key();
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::vector<std::uint8_t> bytes;
    if (pipe) {
      ASSERT_TRUE(wait_for([&] { std::lock_guard lock(mutex); return streams > streams_before; }, 10));
      std::lock_guard lock(mutex);
      bytes = streamed;
    } else {
      bytes = read_bytes(path);
    }
    ASSERT_GT(bytes.size(), 44u);
    const auto le32 = [&](std::size_t at) {
      return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
             std::uint32_t(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(le32(40), pipe ? 0xFFFFFFFFu : std::uint32_t(bytes.size() - 44));
    const double seconds = double(bytes.size() - 44) / double(le32(28));  // bytes a second
    EXPECT_GT(seconds, 45.2);
    EXPECT_LT(seconds, 45.2 + wall_s + 10) << "the way up to the line written more than once";
  }

  const std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
  const std::string path;
  std::thread reader;
  std::mutex mutex;
  std::vector<std::uint8_t> streamed;
  int streams = 0;
  std::atomic<bool> stop{false}, done{false};
};

class SeekWithASoundFileInAFileRealTime : public SeekWithASoundFileRealTime {
 protected:
  SeekWithASoundFileInAFileRealTime() : SeekWithASoundFileRealTime(false) {}
};
class SeekWithASoundFileOnAPipeRealTime : public SeekWithASoundFileRealTime {
 protected:
  SeekWithASoundFileOnAPipeRealTime() : SeekWithASoundFileRealTime(true) {}
};

TEST_F(SeekWithASoundFileInAFileRealTime, TheFileHoldsTheLastRunFromItsStart) { seek_then_end(false); }
TEST_F(SeekWithASoundFileOnAPipeRealTime, ThePipeGoesOnWhereItWas) { seek_then_end(true); }

// With no tune the device menu is on the window as a text screen, the bytes on standard output
// as ever; its letters are the menu's there, P too ("No sound", no pause).
class MenuRealTime : public ViewerRealTime {
 protected:
  MenuRealTime() { with_tune = false; }
};

// Whether the window shows a text screen (its grey letters).
bool text_shown(const InWindow& run) {
  const Picture p = run.picture();
  return std::count(p.dots.begin(), p.dots.end(), 0xAAAAAAu) > 100;
}

TEST_F(MenuRealTime, TheDeviceMenuInTheWindow) {
  const auto text_shown = [&] { return ::text_shown(*run); };
  ASSERT_TRUE(wait_for(text_shown, 20)) << "no menu in the window";
  ASSERT_TRUE(run->key("a"));
  EXPECT_TRUE(wait_for([&] { return !text_shown() && colours_in(run->picture()) > 2; }, 30)) << "no show after the menu";
  EXPECT_NE(run->out().find("p.    No sound             \r\n\n\rSelect an output device : a\r\n"), std::string::npos)
      << run->out();
  expect_ended_by_a_key();
}

TEST_F(MenuRealTime, PChoosesNoSoundThere) {
  ASSERT_TRUE(wait_for([&] { return text_shown(*run); }, 20)) << "no menu in the window";
  ASSERT_TRUE(run->key("p"));
  const int status = run->wait(20);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << run->err();
  EXPECT_EQ(WEXITSTATUS(status), 2) << run->err();  // no sound chosen
  EXPECT_NE(run->out().find("Select an output device : \r\n"), std::string::npos) << run->out();
  EXPECT_EQ(run->err().find("glimo: paused"), std::string::npos) << run->err();
}

// Full screen is the screen's size; back, the window is 640 x 480 again; the picture (held by a
// pause) is shown in both, scaled.
class FullScreenRealTime : public ViewerRealTime {
 protected:
  FullScreenRealTime() {
    options = {"--fullscreen"};
    window_manager = true;
  }

  bool sized(const std::string& size) {
    return wait_for([&] { return run->size() == size; }, 10);
  }
};

TEST_F(FullScreenRealTime, StartsFullScreenAndTheKeysToggleIt) {
  const std::string screen = run->screen_size();
  ASSERT_TRUE(sized(screen)) << run->size() << " for " << screen;
  // The show starts black.
  ASSERT_TRUE(wait_for([&] { return colours_in(run->picture()) > 1; }, 20)) << "no picture full screen";
  ASSERT_TRUE(run->key("p"));
  ASSERT_TRUE(says("glimo: paused")) << run->err();
  Picture full;  // once it holds (a frame may be on its way at the pause)
  ASSERT_TRUE(wait_for(
      [&] {
        const Picture before = std::exchange(full, run->picture());
        return full == before && colours_in(full) > 1;
      },
      10))
      << "no picture held full screen";
  const Picture windowed = at_base_size(full);
  for (const char* key : {"F11", "alt+Return"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(run->key(key));
    EXPECT_TRUE(sized("640x480")) << run->size();
    EXPECT_TRUE(wait_for([&] { return run->picture() == windowed; }, 10)) << "another picture in the window";
    ASSERT_TRUE(run->key(key));
    EXPECT_TRUE(sized(screen)) << run->size();
    EXPECT_TRUE(wait_for([&] { return run->picture() == full; }, 10)) << "another picture full screen";
  }
  const std::size_t before = run->err().size();
  ASSERT_TRUE(run->key("p"));
  ASSERT_TRUE(says("glimo: going on", before)) << run->err();
  const std::vector<std::uint8_t> shot = run->snapshot();
  EXPECT_TRUE(run->moves_on_from(shot));
  ASSERT_TRUE(run->running()) << run->err();
  expect_ended_by_a_key();
}

// Full screen on a screen of a video file's size, the window's picture is dot for dot the
// snapshot's frame drawn through the one scaler, as the video file of that size draws it
// (VideoFile.ScaledAsTheWindowScales): the window and the file show the same picture. Paused,
// so the picture holds; the pause sign in the top left corner is the one difference.
class ScreenSizedRealTime : public ViewerRealTime, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  ScreenSizedRealTime() {
    options = {"--fullscreen"};
    window_manager = true;
    screen = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + "x24";
  }
};

TEST_P(ScreenSizedRealTime, TheWindowShowsWhatTheVideoFileShows) {
  const auto [w, h] = GetParam();
  ASSERT_TRUE(wait_for([&] { return run->size() == std::to_string(w) + "x" + std::to_string(h); }, 10)) << run->size();
  ASSERT_TRUE(wait_for([&] { return colours_in(run->picture()) > 1; }, 20)) << "no picture full screen";
  ASSERT_TRUE(run->key("p"));
  ASSERT_TRUE(says("glimo: paused")) << run->err();
  const Picture held = held_picture(*run);
  ASSERT_EQ(held.width, w);
  ASSERT_FALSE(run->snapshot().empty()) << run->err();
  const auto shot = show_model::read_png(dir.file("glimo-0001.png"));
  ASSERT_TRUE(shot);
  const auto frame = testing_support::frame_of_screenshot(*shot);
  host::Scaler scaler;
  scaler.resize(w, h, host::Fit::letterbox);
  Picture drawn{w, h, std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h))};
  scaler.draw<std::uint32_t>(*frame, frame->palette.data(), 0, drawn.dots.data(), std::size_t(w) * 4);
  const std::array<int, 4> sign = differing(held, drawn);
  EXPECT_LT(sign[2], w / 2) << "the pictures differ beyond the pause sign";
  EXPECT_LT(sign[3], h / 6) << "the pictures differ beyond the pause sign";
  ASSERT_TRUE(run->key("p"));
  expect_ended_by_a_key();
}

INSTANTIATE_TEST_SUITE_P(VideoSizes, ScreenSizedRealTime,
                         ::testing::Values(std::pair{1440, 1080}, std::pair{2880, 2160}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
