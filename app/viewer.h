// The viewer's actions as the session carries them out, whichever surface the key came from:
// pause, a seek (counted here, done by the session), a snapshot of the picture on screen, the
// help sign, the listener's sound level. In real time a pause holds the machine's clock (and
// with it the music); in virtual time the window's pump waits while paused, which holds
// everything. The signs it keeps are drawn by the surface over what it shows.
#pragma once

#include <chrono>
#include <functional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/listener_level.h"
#include "host/signs.h"
#include "host/viewer_key_table.h"
#include "pc/frame.h"

namespace host {
class Window;
}

namespace app {

class Viewer {
 public:
  using Clock = host::Signs::Clock;
  // `quiet`: what it did is told by the signs alone, not on standard error too (which would
  // write over a picture in the terminal).
  // Writes a snapshot of the picture shown; the name said of it ("glimo-0001.png", or the whole
  // path), or false with `error`.
  using Snapshot = std::function<bool(const pc::vga::Frame& shown, std::string& said, std::string& error)>;
  // `other_keys`: what the program does with the keys that are not the viewer's, for the help
  // sign ("any other key ends ...").
  Viewer(host::Surface surface, bool real_time, bool quiet, Snapshot snapshot, std::string other_keys)
      : surface_(surface), real_time_(real_time), quiet_(quiet), snapshot_(std::move(snapshot)),
        other_keys_(std::move(other_keys)) {}

  // Snapshots into the current directory, the first glimo-NNNN.png free there.
  static bool snapshot_here(const pc::vga::Frame& shown, std::string& said, std::string& error);

  // Carries out `actions` (full screen is the window's own); `shown` is the picture on screen,
  // for a snapshot.
  void act(const std::vector<host::ViewerAction>& actions, const pc::vga::Frame& shown);
  // Handles the window's events (with `wait`, first sleeping until there is one, a wake-up or
  // a sign's next step) and acts on the viewer's keys; in virtual time returns only when not
  // paused. False once the window has been closed.
  bool pump(host::Window& window, bool wait = false);

  bool paused() const { return paused_; }
  bool muted() const { return level_.muted(); }
  // Page Down and Page Up pressed since the last call: lines forward (negative: back).
  int take_seek() { return std::exchange(seek_, 0); }
  // A passing sign: where a seek (or --start) goes, say.
  void tell(std::string text);
  // A run begun again (after a seek) begins unpaused.
  void end_pause();

  std::vector<host::Sign> signs() const { return signs_.at(Clock::now()); }
  // The help sign's text while it is shown, else empty.
  const std::string& help() const { return help_; }
  // Called with every passing sign as it is given (for a surface that draws its signs itself).
  void on_passing(std::function<void(const std::string&)> told) { told_ = std::move(told); }
  Clock::time_point next_change() const { return signs_.next_change(Clock::now()); }

 private:
  void set_paused(bool paused);
  void pass(std::string text);
  void level_changed();
  void say(const std::string& text) const;

  host::Surface surface_;
  bool real_time_;
  bool quiet_;
  bool paused_ = false;
  int seek_ = 0;
  host::ListenerLevel level_;
  bool no_device_told_ = false;
  host::Signs signs_;
  Snapshot snapshot_;
  std::string other_keys_;
  std::string help_;
  std::function<void(const std::string&)> told_;
};

}  // namespace app
