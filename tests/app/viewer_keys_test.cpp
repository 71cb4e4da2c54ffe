// The window's own keys, through the program in a window on an X server of the test's own,
// driven by xdotool: F12 snapshots, P to pause and go on, Page Down to the next line, and the
// keys that end the show (any but a modifier on its own).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/sound_files.h"
#include "support/xvfb.h"
#include "tools/modwriter.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_bytes;
using testing_support::ScratchDir;
using testing_support::Xvfb;

// Waits up to `seconds` for `done`.
bool wait_for(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::string text_of(const std::string& path) {
  const std::vector<std::uint8_t> b = read_bytes(path);
  return {b.begin(), b.end()};
}

// The program in a window, its current directory `dir`, standard output and error to files
// there, no terminal.
class InWindow {
 public:
  InWindow(const ScratchDir& dir, const std::string& display, const std::string& tune) : dir_(dir) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, 0);
      ::dup2(::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      ::dup2(::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::execl(GLIMO_BINARY, GLIMO_BINARY, tune.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    xdotool_ = "DISPLAY=" + display + " xdotool ";
  }
  ~InWindow() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  InWindow(const InWindow&) = delete;
  InWindow& operator=(const InWindow&) = delete;

  // Waits for the window, and gives it the keyboard.
  bool shown() {
    const std::string until = "timeout 20 sh -c \"until " + xdotool_ +
                              "search --name '^glimo' >/dev/null 2>&1; do sleep 0.1; done\"";
    if (std::system(until.c_str()) != 0) return false;
    return std::system((xdotool_ + "search --name '^glimo' windowfocus --sync >/dev/null 2>&1").c_str()) == 0;
  }
  // Keys as xdotool names them ("F12", "Next", "shift").
  bool key(const std::string& keys) const { return std::system((xdotool_ + "key " + keys).c_str()) == 0; }
  std::string err() const { return text_of(dir_.file("err.txt")); }
  std::string out() const { return text_of(dir_.file("out.txt")); }

  // Writes the next snapshot (glimo-0001.png first) and returns its bytes; empty when the
  // program did not say it wrote it.
  std::vector<std::uint8_t> snapshot() {
    char name[32];
    std::snprintf(name, sizeof name, "glimo-%04d.png", ++snapshots_);
    const std::string said = "glimo: snapshot " + (fs::canonical(dir_.path()) / name).string() + "\n";
    if (!key("F12") || !wait_for([&] { return err().find(said) != std::string::npos; }, 20)) return {};
    return read_bytes(dir_.file(name));
  }
  // Snapshots until one differs from `before`.
  bool moves_on_from(const std::vector<std::uint8_t>& before, double seconds = 30) {
    return wait_for([&] { return snapshot() != before; }, seconds);
  }

  bool running() {
    if (exited_) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
    return !exited_;
  }
  // The exit status, or -1 if the program is still running after `seconds`.
  int wait(double seconds) {
    if (!wait_for([&] { return !running(); }, seconds)) return -1;
    return status_;
  }

 private:
  const ScratchDir& dir_;
  std::string xdotool_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  int snapshots_ = 0;
};

class ViewerRealTime : public ::testing::Test {
 protected:
  void SetUp() override {
    modwriter::write_file(tune, modwriter::to_bytes(modwriter::tone_module()));
    // A fresh server on a busy machine now and then turns a first client away: the program
    // then runs without a window, and is tried again on another server.
    for (int attempt = 0; attempt < 3; ++attempt) {
      run.reset();
      x = std::make_unique<Xvfb>();
      if (x->display().empty()) GTEST_SKIP() << "no X server of its own (Xvfb and xdotool needed)";
      run = std::make_unique<InWindow>(dir, x->display(), tune);
      if (run->shown()) return;
      ASSERT_NE(run->err().find("no display"), std::string::npos) << run->err();
    }
    FAIL() << "no window in three tries";
  }

  // A key that is no window key ends the show at its next stage, the way it always ends.
  void expect_ended_by_a_key() {
    ASSERT_TRUE(run->key("x"));
    const int status = run->wait(120);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << run->err();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run->err();
    EXPECT_NE(run->out().find("WOW!!, That was a fantastic demo!"), std::string::npos) << run->out();
  }

  ScratchDir tune_dir;  // the tune apart from the current directory, where the snapshots go
  std::string tune = tune_dir.file("a.mod");
  ScratchDir dir;
  std::unique_ptr<Xvfb> x;
  std::unique_ptr<InWindow> run;
};

TEST_F(ViewerRealTime, SnapshotsPauseAndNextLine) {
  EXPECT_NE(run->err().find("F12 snapshot"), std::string::npos) << run->err();  // the keys named
  const std::vector<std::uint8_t> first = run->snapshot();
  ASSERT_FALSE(first.empty()) << run->err();
  ASSERT_TRUE(fs::exists(dir.file("glimo-0001.png")));
  ASSERT_TRUE(run->moves_on_from(first)) << "the show stands still";
  ASSERT_TRUE(fs::exists(dir.file("glimo-0002.png")));

  {
    SCOPED_TRACE("paused, the picture holds; going on, it moves again");
    ASSERT_TRUE(run->key("p"));
    ASSERT_TRUE(wait_for([&] { return run->err().find("glimo: paused") != std::string::npos; }, 20)) << run->err();
    const std::vector<std::uint8_t> held = run->snapshot();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(run->snapshot(), held);
    ASSERT_TRUE(run->key("p"));
    ASSERT_TRUE(wait_for([&] { return run->err().find("glimo: going on") != std::string::npos; }, 20)) << run->err();
    EXPECT_TRUE(run->moves_on_from(held));
  }
  {
    // From a pause, so that only the seek (which ends the pause) can change the picture.
    SCOPED_TRACE("Page Down goes on to the next line");
    ASSERT_TRUE(run->key("p"));
    const std::vector<std::uint8_t> held = run->snapshot();
    const std::size_t pauses = run->err().size();
    ASSERT_TRUE(run->key("Next"));
    EXPECT_TRUE(run->moves_on_from(held));
    EXPECT_EQ(run->err().find("glimo: going on", pauses), std::string::npos) << run->err();
  }
  ASSERT_TRUE(run->running()) << run->err();
  expect_ended_by_a_key();
}

// A key at the start ends the show within seconds; a modifier on its own is no key, so the
// show goes on well past that.
TEST_F(ViewerRealTime, AModifierAloneDoesNotEndTheShow) {
  for (const char* modifier : {"shift", "ctrl", "alt"}) ASSERT_TRUE(run->key(modifier)) << modifier;
  EXPECT_EQ(run->wait(12), -1) << run->err();
  expect_ended_by_a_key();
}

}  // namespace
