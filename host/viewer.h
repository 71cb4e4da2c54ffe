// The viewer's own keys as the session carries them out: a snapshot of the picture on screen,
// and pause. In real time a pause holds the machine's clock and the music; in virtual time the
// frame hook waits in pump() while paused, which holds everything.
#pragma once

#include "host/window.h"

namespace host {

class Viewer {
 public:
  Viewer(Window& window, bool real_time) : window_(window), real_time_(real_time) {}

  // Handles the window's events and acts on the viewer's keys; in virtual time returns only
  // when not paused. False once the window has been closed.
  bool pump();

 private:
  void act();

  Window& window_;
  bool real_time_;
  bool paused_ = false;
};

}  // namespace host
