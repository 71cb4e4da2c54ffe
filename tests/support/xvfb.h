// An X server of the test's own, on a free display, for runs of the program in a window that
// xdotool drives; with a window manager (openbox) on it when asked.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace testing_support {

// display() is "" when there is none to be had (no Xvfb or xdotool, or no openbox when a window
// manager is asked for), or the server never served, or its window manager never managed it.
class Xvfb {
 public:
  enum Manager { no_window_manager, window_manager };
  // Whether the programs are installed.
  static bool available(Manager manager = no_window_manager) {
    return std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0 &&
           (manager == no_window_manager || std::system("command -v openbox >/dev/null 2>&1") == 0);
  }
  // `screen`: its size and depth ("1440x1080x24"), or the server's default.
  explicit Xvfb(Manager manager = no_window_manager, const std::string& screen = "") {
    if (!available(manager)) return;
    int p[2];
    if (::pipe(p) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(p[1], 3);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      // Without GLX: SDL draws through plain X11, and nothing of a GL driver is left for the
      // leak checker of a sanitizer build.
      if (screen.empty()) {
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-extension", "GLX", static_cast<char*>(nullptr));
      } else {
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-extension", "GLX", "-screen", "0",
                 screen.c_str(), static_cast<char*>(nullptr));
      }
      ::_exit(127);
    }
    ::close(p[1]);
    char buf[32] = {};
    const ssize_t n = ::read(p[0], buf, sizeof buf - 1);  // the display number, once it serves
    ::close(p[0]);
    if (n <= 0) return;
    const std::string display = ":" + std::string(buf, std::size_t(n - (buf[n - 1] == '\n')));
    // Serving, and serving this process (another server may have claimed the same number).
    const std::string probe = "timeout 10 sh -c 'until DISPLAY=" + display +
                              " xdotool getmouselocation >/dev/null 2>&1; do sleep 0.1; done'";
    if (std::system(probe.c_str()) != 0) return;
    if (manager == window_manager) {
      wm_ = ::fork();
      if (wm_ == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::execlp("openbox", "openbox", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      // Managing the screen once it answers for the desktops, which only a window manager does.
      const std::string managed = "timeout 10 sh -c 'until DISPLAY=" + display +
                                  " xdotool get_desktop >/dev/null 2>&1; do sleep 0.1; done'";
      if (wm_ < 0 || std::system(managed.c_str()) != 0) return;
    }
    display_ = display;
  }
  ~Xvfb() { stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  const std::string& display() const { return display_; }
  // The server ends (its window manager first).
  void stop() {
    if (wm_ > 0) {
      ::kill(wm_, SIGTERM);
      ::waitpid(wm_, nullptr, 0);
      wm_ = -1;
    }
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1, wm_ = -1;
  std::string display_;
};

}  // namespace testing_support
