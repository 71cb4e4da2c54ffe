// The SDL2 window: the composed picture at 4:3 (640 x 480 base, each pixel two dots wide),
// nearest-neighbour scaling to whatever size the window has (or whole multiples only),
// letterboxed, in a window or full screen. The viewer's own keys (fullscreen, snapshot, pause, seek) are
// kept from the show; every other key goes to the modelled keyboard. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/vga.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct _XDisplay;  // Xlib's Display

namespace host {

struct WindowOptions {
  bool fullscreen = false;
  bool integer_scale = false;  // scale by whole multiples of 640 x 480 only
};

// What the viewer's keys ask of the session.
enum class ViewerAction { snapshot, pause, next_line, previous_line };

class Window {
 public:
  // Opens the window, or returns nullptr with the reason in `error` (no display, ...).
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  // The viewer's keys, as the hint line names them.
  static const char* keys_hint();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows a composed frame (pc::vga::kWidth x kHeight, 0x00RRGGBB).
  void present(const std::uint32_t* frame);
  // Handles pending window events: the viewer's keys are acted on or queued for take_actions,
  // other key presses go to the keyboard. False once the user has closed the window, or once
  // it is lost.
  bool pump_events();
  std::vector<ViewerAction> take_actions();
  // The picture last shown (pc::vga::kWidth x kHeight, 0x00RRGGBB).
  const std::uint32_t* shown() const { return shown_.data(); }
  // The title says when the show is paused.
  void show_paused(bool paused);
  // The window is gone without being closed: destroyed from outside, or its display failed.
  bool lost() const;
  // Called when the connection to the display breaks. The window system gives no way back,
  // so `handler` must end the program (it runs on whichever thread noticed).
  using LostDisplay = void (*)();
  static void on_lost_display(LostDisplay handler);

 private:
  Window() = default;
  void toggle_fullscreen();
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  _XDisplay* x_display_ = nullptr;  // on X11
  // The last picture sent to the window.
  std::vector<std::uint32_t> shown_ = std::vector<std::uint32_t>(std::size_t(pc::vga::kWidth) * pc::vga::kHeight);
  bool redraw_ = true;
  std::vector<ViewerAction> actions_;
};

}  // namespace host
