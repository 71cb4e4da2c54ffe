// The program in a window on an X server of the test's own, driven by xdotool: its keys, its
// snapshots, the picture the server holds of it, its standard output and error.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/xvfb.h"
// Last: Xlib's macros would clash with names in the headers above.
#include "support/window_picture.h"

namespace testing_support {

// The program in a window, its current directory `dir`, standard output and error to files
// there, no terminal.
class InWindow {
 public:
  InWindow(const ScratchDir& dir, const std::string& display, std::vector<std::string> args,
           const std::vector<std::string>& env = {})
      : dir_(dir), display_(display), xdotool_("DISPLAY=" + display + " xdotool "),
        child_(program(std::move(args)), options(dir, display, env)) {}

  // Waits for the window, and gives it the keyboard. It is the one for good once the program
  // names the keys (SDL may make it afresh for its renderer).
  bool shown() {
    const auto named = [&] { return err().find("glimo: keys:") != std::string::npos; };
    wait_for([&] { return named() || err().find("no display") != std::string::npos; }, 20);
    if (!named()) return false;
    const std::string until = "timeout 20 sh -c \"until " + xdotool_ +
                              "search --name '^glimo' >/dev/null 2>&1; do sleep 0.1; done\"";
    if (std::system(until.c_str()) != 0) return false;
    id_ = std::strtoul(output_of(xdotool_ + "search --name '^glimo' 2>/dev/null").c_str(), nullptr, 10);
    return std::system((xdotool_ + "windowfocus --sync " + std::to_string(id_) + " >/dev/null 2>&1").c_str()) == 0;
  }
  // The window's size as xdotool has it ("640x480"), and the screen's.
  std::string size() const {
    const std::string shell = output_of(xdotool_ + "getwindowgeometry --shell " + std::to_string(id_) + " 2>/dev/null");
    const auto value = [&](const std::string& name) {
      const std::size_t at = shell.find(name + "=");
      if (at == std::string::npos) return std::string();
      const std::size_t from = at + name.size() + 1;
      return shell.substr(from, shell.find('\n', from) - from);
    };
    return value("WIDTH") + "x" + value("HEIGHT");
  }
  std::string screen_size() const {
    std::string s = output_of(xdotool_ + "getdisplaygeometry 2>/dev/null");
    if (const std::size_t space = s.find(' '); space != std::string::npos) s[space] = 'x';
    return s.substr(0, s.find('\n'));
  }
  Picture picture() const { return grab(display_, id_); }
  unsigned long id() const { return id_; }
  // Keys as xdotool names them ("F12", "Next", "shift").
  bool key(const std::string& keys) const { return std::system((xdotool_ + "key " + keys).c_str()) == 0; }
  std::string err() const { return child_.err(); }
  std::string out() const { return child_.out(); }

  // Writes the next snapshot (glimo-0001.png first) and returns its bytes; empty when the
  // program did not say it wrote it.
  std::vector<std::uint8_t> snapshot() {
    char name[32];
    std::snprintf(name, sizeof name, "glimo-%04d.png", ++snapshots_);
    const std::string said = "glimo: snapshot " + (std::filesystem::canonical(dir_.path()) / name).string() + "\n";
    if (!key("F12") || !wait_for([&] { return err().find(said) != std::string::npos; }, 20)) return {};
    return read_bytes(dir_.file(name));
  }
  // Snapshots until one differs from `before`.
  bool moves_on_from(const std::vector<std::uint8_t>& before, double seconds = 30) {
    return wait_for([&] { return snapshot() != before; }, seconds);
  }

  bool running() { return child_.running(); }
  // The exit status, or -1 if the program is still running after `seconds`.
  int wait(double seconds) { return child_.ended_within(seconds); }

 private:
  static std::vector<std::string> program(std::vector<std::string> args) {
    args.insert(args.begin(), GLIMO_BINARY);
    return args;
  }
  // In `dir`, standard output and error to files there, no terminal.
  static ChildOptions options(const ScratchDir& dir, const std::string& display, const std::vector<std::string>& env) {
    ChildOptions o;
    o.io = ChildOptions::Io::files;
    o.dir = dir.path().string();
    o.out_file = dir.file("out.txt");
    o.err_file = dir.file("err.txt");
    o.env = {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"};
    o.env.insert(o.env.end(), env.begin(), env.end());
    return o;
  }

  const ScratchDir& dir_;
  std::string display_;
  std::string xdotool_;
  Child child_;
  unsigned long id_ = 0;
  int snapshots_ = 0;
};

// A window of the program's on a fresh server, `x` being the server. A fresh server on a busy
// machine now and then turns a first client away (or its window manager never comes up, or the
// program then runs without a window): tried again on another server. Null (with `why`) when no
// window came in three tries.
inline std::unique_ptr<InWindow> open_in_window(const ScratchDir& dir, std::vector<std::string> args,
                                                const std::vector<std::string>& env, Xvfb::Manager manager,
                                                const std::string& screen, std::unique_ptr<Xvfb>& x,
                                                std::string& why) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    x = std::make_unique<Xvfb>(manager, screen);
    if (x->display().empty()) continue;
    auto run = std::make_unique<InWindow>(dir, x->display(), args, env);
    if (run->shown()) return run;
    if (run->err().find("no display") == std::string::npos) {
      why = run->err();
      return nullptr;
    }
  }
  why = "no window in three tries";
  return nullptr;
}

}  // namespace testing_support
