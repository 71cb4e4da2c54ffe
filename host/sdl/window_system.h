// What the window needs of the window system under SDL beyond SDL itself: which of SDL's video
// drivers to start, and once the window is open, what that system wants handled (X11's errors)
// and a wait for events that a wake-up from another thread can end. One file per system:
// window_x11.cpp on Unix-like systems, window_windows.cpp on Windows.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace host {

class WindowSystem {
 public:
  // Starts SDL's video on the display the environment names; false with the reason.
  static bool start_video(std::string& error);
  // The system's part of an open window; nullptr when SDL needs nothing more there.
  static std::unique_ptr<WindowSystem> attach(SDL_Window* window);
  // The window is gone without being closed (destroyed from outside).
  static bool lost();
  // Called when the connection to the display breaks; it must end the program.
  static void on_lost_display(void (*handler)());

  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // Whether wait() and wake() stand in for SDL's own wait and wake-up event.
  bool waits() const;
  // Sleeps until the display has something for SDL, a wake(), or `timeout_ms`; true if woken.
  bool wait(int timeout_ms);
  // Ends a wait(), or the next one at once; false if it could not. Any thread.
  bool wake();
  // Just before and just after SDL destroys the window.
  void before_destroy(bool lost);
  void after_destroy();

 private:
  WindowSystem() = default;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace host
