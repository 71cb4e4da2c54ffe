// The viewer's own keys as the session carries them out: a snapshot of the picture on screen,
// and pause; a seek it leaves to the session. In real time a pause holds the machine's clock
// (and with it the music); in virtual time the frame hook waits in pump() while paused, which
// holds everything.
#pragma once

#include <utility>

#include "host/window.h"

namespace host {

class Viewer {
 public:
  Viewer(Window& window, bool real_time) : window_(window), real_time_(real_time) {}

  // Handles the window's events (with `wait`, first sleeping until there is one or a wake-up,
  // as Window::pump_events) and acts on the viewer's keys; in virtual time returns only when
  // not paused. False once the window has been closed.
  bool pump(bool wait = false);
  // Page Down and Page Up pressed since the last call: lines forward (negative: back).
  int take_seek() { return std::exchange(seek_, 0); }
  // A run begun again (after a seek) begins unpaused.
  void end_pause();

 private:
  void act();

  Window& window_;
  bool real_time_;
  bool paused_ = false;
  int seek_ = 0;
};

}  // namespace host
