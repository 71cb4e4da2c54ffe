// Every way out of a run besides the show's own end, through the program on a pseudo-terminal:
// signals, Ctrl-Z and fg, a run in the background, a standard output nobody reads, threads that
// cannot be made, a display that goes away. Each leaves the terminal as it was and the sound
// file whole (its header matching its data).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/xvfb.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::raw;
using testing_support::same_settings;
using testing_support::TuneDir;
using testing_support::Xvfb;

// SDL's dummy driver stands in for a sound card, the same on every machine.
const std::vector<std::string> kEnv = {"SDL_AUDIODRIVER=dummy"};

// A WAV file whose RIFF and data sizes match its length (with some sound in it, unless the run
// may have ended as it began).
void expect_whole_wav(const std::string& path, bool sound = true) {
  const std::vector<std::uint8_t> b = testing_support::read_bytes(path);
  ASSERT_GE(b.size(), sound ? 45u : 44u) << path;
  auto le32 = [&](std::size_t at) { return std::uint32_t(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24; };
  EXPECT_EQ(le32(4) + 8, b.size()) << path;
  EXPECT_EQ(le32(40) + 44, b.size()) << path;
}

// Waits until the tune plays into the sound file (its first block of sound is on disk, in the
// hidden file it is written under until it is whole).
bool sound_flows(const std::string& path) {
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  for (int i = 0; i < 500; ++i) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.path().filename().string().rfind(".glimo-", 0) == 0 && entry.file_size(ec) > 44 && !ec) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The program as a job on a terminal of its own, in the foreground or in the background, with
// `env` besides kEnv.
ChildOptions as_a_job(bool foreground, const std::vector<std::string>& env = {}) {
  ChildOptions o;
  o.io = ChildOptions::Io::terminal;
  o.job = foreground ? ChildOptions::Job::foreground : ChildOptions::Job::background;
  o.env = kEnv;
  o.env.insert(o.env.end(), env.begin(), env.end());
  return o;
}

class WaysOut : public ::testing::Test {
 protected:
  // The program in real time without a window, recording, until it is ended from outside.
  std::vector<std::string> args(std::vector<std::string> extra = {}) const {
    std::vector<std::string> a = {GLIMO_BINARY, "--video=none", "--wav=" + wav};
    a.insert(a.end(), extra.begin(), extra.end());
    a.push_back(tune);
    return a;
  }

  TuneDir dir{TuneDir::tone};
  std::string tune = dir.tune();
  std::string wav = dir.file("a.wav");
};

TEST_F(WaysOut, SignalsEndTheRunCleanly) {
  const struct {
    const char* name;
    int sig;            // sent with kill, or
    const char* typed;  // typed on the terminal
    int code;
  } cases[] = {
      {"Ctrl-C", 0, "\x03", 130},
      {"Ctrl-\\", 0, "\x1c", 131},
      {"SIGHUP", SIGHUP, nullptr, 129},
      {"SIGTERM", SIGTERM, nullptr, 143},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(wav);
    Child job(args(), as_a_job(true));
    ASSERT_TRUE(job.settings_become(raw)) << job.output();
    ASSERT_TRUE(sound_flows(wav)) << job.output();
    if (c.typed) {
      job.type(c.typed);
    } else {
      ::kill(job.pid(), c.sig);
    }
    const int status = job.wait(120);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    EXPECT_TRUE(same_settings(job.settings(), job.before()));
    expect_whole_wav(wav);
  }
}

TEST_F(WaysOut, CtrlZLeavesTheTerminalUsableAndFgMakesItRawAgain) {
  Child job(args(), as_a_job(true));
  ASSERT_TRUE(job.settings_become(raw)) << job.output();
  ASSERT_TRUE(sound_flows(wav)) << job.output();
  job.type("\x1a");
  const int stopped = job.wait(120);
  ASSERT_TRUE(WIFSTOPPED(stopped)) << stopped;
  EXPECT_EQ(WSTOPSIG(stopped), SIGTSTP);
  EXPECT_TRUE(same_settings(job.settings(), job.before()));

  job.foreground();
  EXPECT_TRUE(job.settings_become(raw));
  job.type("x");  // a key ends the show at its next look at the keyboard, raw or not
  job.type("\x03");
  const int status = job.wait(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_TRUE(same_settings(job.settings(), job.before()));
  expect_whole_wav(wav);
}

TEST_F(WaysOut, InTheBackgroundTheTerminalIsLeftAloneUntilFg) {
  {
    SCOPED_TRACE("the whole show in virtual time runs through");
    Child job({GLIMO_BINARY, "--fast", "--video=none", tune}, as_a_job(false));
    const int status = job.wait(300);
    ASSERT_TRUE(WIFEXITED(status)) << status;  // not stopped by the terminal
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_settings(job.settings(), job.before()));
  }
  SCOPED_TRACE("in real time it keeps its hands off the terminal, then takes it at fg");
  Child job(args(), as_a_job(false));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_TRUE(same_settings(job.settings(), job.before()));
  job.foreground();
  EXPECT_TRUE(job.settings_become(raw));
  job.type("\x03");
  const int status = job.wait(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_TRUE(same_settings(job.settings(), job.before()));
}

// The closing line goes to a pipe whose reader has gone: the run still ends in order, with
// the code a shell expects of a writer the pipe stopped.
TEST_F(WaysOut, ClosedStandardOutputEndsWith141AndKeepsTheSoundFile) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  ChildOptions o;
  o.stdout_fd = p[1];
  Child run({GLIMO_BINARY, "--fast", "--video=none", "--key-at=1", "--wav=" + wav, tune}, o);
  ::close(p[1]);
  const int status = run.wait(120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 141);
  // The signal comes with the first line written, so the run may end before any sound.
  expect_whole_wav(wav, false);
}

#ifdef GLIMO_FAIL_THREAD_LIB
// Each thread of a real-time run in turn cannot be made: the run ends at once with 71 and a
// message (or goes on, where SDL does without its thread), and never aborts.
TEST_F(WaysOut, AThreadThatCannotBeMadeEndsTheRunCleanly) {
  int refused = 0;
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("thread " + std::to_string(n));
    std::filesystem::remove(wav);
    std::vector<std::string> env;
    env.push_back("LD_PRELOAD=" GLIMO_FAIL_THREAD_LIB);
    env.push_back("GLIMO_FAIL_THREAD=" + std::to_string(n));
    env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    Child job(args({"--key-at=0"}), as_a_job(true, env));
    const int status = job.wait(120);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << job.output();
    const int code = WEXITSTATUS(status);
    EXPECT_TRUE(code == 0 || code == 71) << code << "\n" << job.output();
    if (code == 71) {
      ++refused;
      EXPECT_NE(job.output().find("Resource temporarily unavailable"), std::string::npos) << job.output();
    }
    EXPECT_TRUE(same_settings(job.settings(), job.before()));
    if (std::filesystem::exists(wav)) expect_whole_wav(wav, false);
  }
  // The key reader, the signal watch, the clock and the show's own thread at least.
  EXPECT_GE(refused, 4);
}
#endif

// The window destroyed from outside, or the X server gone: a message, the display's own exit
// code, and nothing lost.
TEST_F(WaysOut, ALostDisplayEndsTheRunWithItsCode) {
  const std::vector<std::uint8_t> precious = {'k', 'e', 'e', 'p', '\n'};
  const std::string video = dir.file("v.mkv");
  for (const bool video_file : {false, true}) {
    for (const bool server_ends : {false, true}) {
      SCOPED_TRACE(std::string(video_file ? "a video file, " : "a live run, ") +
                   (server_ends ? "the X server ends" : "xdotool windowclose"));
      // What was at the outputs' names before stays as it was: the run failed.
      modwriter::write_file(wav, precious);
      modwriter::write_file(video, precious);
      std::vector<std::string> args = {GLIMO_BINARY, "--wav=" + wav};
      if (video_file) args.insert(args.end(), {"--video=window", "--video-file=" + video});
      args.push_back(tune);
      // A fresh server on a busy machine now and then turns a first client away: the program
      // then runs without a window, and is tried again on another server.
      std::unique_ptr<Xvfb> x;
      std::unique_ptr<Child> job;
      std::string xdotool;
      for (int attempt = 0; attempt < 3; ++attempt) {
        job.reset();
        x = std::make_unique<Xvfb>();
        if (x->display().empty()) FAIL() << "no X server of its own: Xvfb and xdotool did not start (make test installs them)";
        job = std::make_unique<Child>(args, as_a_job(true, {"DISPLAY=" + x->display()}));
        xdotool = "DISPLAY=" + x->display() + " xdotool search --name '^glimo$'";
        const std::string until_shown = "timeout 10 sh -c \"until " + xdotool + " >/dev/null 2>&1; do sleep 0.1; done\"";
        if (std::system(until_shown.c_str()) == 0) break;
        ASSERT_NE(job->output().find("no display"), std::string::npos) << job->output();
      }
      ASSERT_TRUE(job->settings_become(raw));
      ASSERT_TRUE(sound_flows(wav)) << job->output();
      if (server_ends) {
        x->stop();
      } else {
        ASSERT_EQ(std::system((xdotool + " windowclose").c_str()), 0);
      }
      const int status = job->wait(120);
      ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << job->output();
      EXPECT_EQ(WEXITSTATUS(status), 74) << job->output();
      EXPECT_NE(job->output().find(server_ends ? "connection to the display was lost" : "window was destroyed"),
                std::string::npos)
          << job->output();
      EXPECT_TRUE(same_settings(job->settings(), job->before()));
      EXPECT_EQ(testing_support::read_bytes(wav), precious);
      EXPECT_EQ(testing_support::read_bytes(video), precious);
      for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".glimo-", 0), 0u) << entry.path();
    }
  }
}

TEST_F(WaysOut, AWindowDestroyedUnderAWindowManagerEndsTheRunEveryTime) {
  ASSERT_TRUE(Xvfb::available(Xvfb::window_manager)) << "no X server of its own: Xvfb, xdotool or openbox did not start (make test installs them)";
  std::unique_ptr<Xvfb> x;
  for (int attempt = 0; attempt < 3 && (!x || x->display().empty()); ++attempt)
    x = std::make_unique<Xvfb>(Xvfb::window_manager);
  ASSERT_FALSE(x->display().empty()) << "no X server with a window manager in three tries";
  const ChildOptions in_window = as_a_job(true, {"DISPLAY=" + x->display()});
  const std::string xdotool = "DISPLAY=" + x->display() + " xdotool search --name '^glimo$' ";
  for (const bool live : {false, true}) {
    for (int run = 0; run < 20; ++run) {
      const char* how = run % 2 ? "windowkill" : "windowclose";
      SCOPED_TRACE(std::string(live ? "live" : "at the device menu") + ", run " + std::to_string(run) + ", " + how);
      std::filesystem::remove(wav);
      // With no tune named the device menu waits for a key.
      Child job(live ? std::vector<std::string>{GLIMO_BINARY, "--wav=" + wav, tune} : std::vector<std::string>{GLIMO_BINARY},
                in_window);
      ASSERT_TRUE(job.settings_become(raw)) << job.output();
      // The window is the one for good once the program names its keys.
      for (int i = 0; i < 200 && job.output().find("glimo: keys:") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_NE(job.output().find("glimo: keys:"), std::string::npos) << job.output();
      if (live) {
        ASSERT_TRUE(sound_flows(wav)) << job.output();
      }
      ASSERT_EQ(std::system((xdotool + how + " >/dev/null 2>&1").c_str()), 0) << job.output();
      const int status = job.wait(20);
      ASSERT_TRUE(WIFEXITED(status)) << "hung: " << status << "\n" << job.output();
      EXPECT_EQ(WEXITSTATUS(status), 74) << job.output();
      EXPECT_TRUE(same_settings(job.settings(), job.before()));
      EXPECT_FALSE(std::filesystem::exists(wav));  // a run that failed keeps no sound file
    }
  }
}

}  // namespace

// Closing the window (the window manager's close, Alt+F4 under openbox) is the usual way to
// quit: the run ends at once, 0, with its sound file whole, live and at the device menu.
TEST_F(WaysOut, ClosingTheWindowEndsTheRunWithZero) {
  std::unique_ptr<Xvfb> x;
  for (int attempt = 0; attempt < 3 && (!x || x->display().empty()); ++attempt)
    x = std::make_unique<Xvfb>(Xvfb::window_manager);
  ASSERT_FALSE(x->display().empty()) << "no X server with a window manager (Xvfb, xdotool, openbox) in three tries";
  const std::string xdotool = "DISPLAY=" + x->display() + " xdotool ";
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live ? "live" : "at the device menu");
    std::filesystem::remove(wav);
    Child job(live ? std::vector<std::string>{GLIMO_BINARY, "--wav=" + wav, tune}
                   : std::vector<std::string>{GLIMO_BINARY, "--wav=" + wav},
              as_a_job(true, {"DISPLAY=" + x->display()}));
    for (int i = 0; i < 200 && job.output().find("glimo: keys:") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(job.output().find("glimo: keys:"), std::string::npos) << job.output();
    if (live) {
      ASSERT_TRUE(sound_flows(wav)) << job.output();
    }
    ASSERT_EQ(std::system(("timeout 20 sh -c \"until " + xdotool +
                           "search --name '^glimo$' >/dev/null 2>&1; do sleep 0.1; done\"").c_str()),
              0);
    // The window manager's close, which it sends to the window it has focused.
    ASSERT_EQ(std::system((xdotool + "search --name '^glimo$' windowfocus --sync >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system((xdotool + "key alt+F4 >/dev/null 2>&1").c_str()), 0);
    const int status = job.wait(20);
    ASSERT_TRUE(WIFEXITED(status)) << "hung: " << status << "\n" << job.output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << job.output();
    // At once: no closing line, as after a key.
    EXPECT_EQ(job.output().find("WOW!!"), std::string::npos) << job.output();
    EXPECT_TRUE(same_settings(job.settings(), job.before()));
    if (live) expect_whole_wav(wav);
  }
}
