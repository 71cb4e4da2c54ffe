// An X server of the test's own, on a free display, for runs of the program in a window that
// xdotool drives; with a window manager (openbox) on it when asked.
#pragma once
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/child.h"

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
    // Without GLX: SDL draws through plain X11, and nothing of a GL driver is left for the leak
    // checker of a sanitizer build. The display number comes on standard output once it serves.
    std::vector<std::string> args = {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-extension", "GLX"};
    if (!screen.empty()) args.insert(args.end(), {"-screen", "0", screen});
    ChildOptions to_pipe;
    to_pipe.stdout_fd = p[1];
    server_ = std::make_unique<Child>(args, to_pipe);
    ::close(p[1]);
    char buf[32] = {};
    const ssize_t n = ::read(p[0], buf, sizeof buf - 1);
    ::close(p[0]);
    if (n <= 0) return;
    const std::string display = ":" + std::string(buf, std::size_t(n - (buf[n - 1] == '\n')));
    // Serving, and serving this process (another server may have claimed the same number).
    const std::string probe = "timeout 10 sh -c 'until DISPLAY=" + display +
                              " xdotool getmouselocation >/dev/null 2>&1; do sleep 0.1; done'";
    if (std::system(probe.c_str()) != 0) return;
    if (manager == window_manager) {
      ChildOptions on_display;
      on_display.env = {"DISPLAY=" + display};
      window_manager_ = std::make_unique<Child>(std::vector<std::string>{"openbox"}, on_display);
      // Managing the screen once it answers for the desktops, which only a window manager does.
      const std::string managed = "timeout 10 sh -c 'until DISPLAY=" + display +
                                  " xdotool get_desktop >/dev/null 2>&1; do sleep 0.1; done'";
      if (std::system(managed.c_str()) != 0) return;
    }
    display_ = display;
  }
  ~Xvfb() { stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  const std::string& display() const { return display_; }
  // The server ends (its window manager first), as asked to: it leaves no socket behind.
  void stop() {
    if (window_manager_) window_manager_->end(SIGTERM);
    if (server_) server_->end(SIGTERM);
  }

 private:
  std::unique_ptr<Child> server_, window_manager_;
  std::string display_;
};

}  // namespace testing_support
