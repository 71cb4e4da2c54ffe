// The SDL2 window: the composed picture at 4:3 (640 x 480 base, each pixel two dots wide),
// nearest-neighbour scaling to whatever size the window has (or whole multiples only),
// letterboxed, in a window or full screen, with the viewer's signs over it. The viewer's keys
// (host/viewer_key_table.h) are kept from the show; every other key goes to the modelled keyboard.
// The pointer hides in full screen and after a while without moving. Pictures reach the
// screen through the renderer SDL picks when it is a
// hardware one, and through the window's own surface when the renderer would draw in software
// (SDL's software renderer, or OpenGL by a software rasteriser such as Mesa's llvmpipe): a
// software GL costs several times the CPU of handing the window its pixels. Main thread only,
// but for wake().
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <chrono>

#include "host/scaler.h"
#include "host/signs.h"
#include "host/viewer_key_table.h"
#include "pc/frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace host {

class WindowSystem;

struct WindowOptions {
  bool fullscreen = false;
  bool integer_scale = false;  // scale by whole multiples of 640 x 480 only
};

class Window {
 public:
  // Opens the window, or returns nullptr with the reason in `error` (no display, ...).
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows a composed frame (on the window surface, only the lines that show differently from
  // the last one are drawn again).
  void present(const pc::vga::Frame& frame);
  // Handles pending window events: the viewer's keys are acted on (full screen) or queued for
  // take_actions, other key presses go to the keyboard, an uncovered or resized window is drawn
  // again. With `wait`, first sleeps until there is an event or a wake() (or `until`, or half a
  // second, has passed). False once the user has closed the window, or once it is lost.
  bool pump_events(bool wait = false,
                   std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());
  std::vector<ViewerAction> take_actions();
  // The picture last shown.
  const pc::vga::Frame& shown() const { return *shown_; }
  // The signs over the picture from now on; drawn at once when they changed.
  void set_signs(std::vector<Sign> signs);
  // A text screen in place of the picture (the program's output while the adapter is in text
  // mode); no lines: none.
  void set_text(std::vector<std::string> lines);
  // The window's icon, `size` x `size` 0xAARRGGBB pixels (none when the pixels are not that many).
  void set_icon(const std::vector<std::uint32_t>& argb, int size);
  // Ends the sleep of pump_events(true), or the next one at once. Any thread.
  void wake();
  // The window is gone without being closed: destroyed from outside, or its display failed.
  bool lost() const;
  // Called when the connection to the display breaks. The window system gives no way back,
  // so `handler` must end the program (it runs on whichever thread noticed).
  using LostDisplay = void (*)();
  static void on_lost_display(LostDisplay handler);

 private:
  Window() = default;
  // Draws `next`, or the frame shown again when null. Every line with `whole`.
  void draw(const pc::vga::Frame* next, bool whole);
  void draw_surface(const pc::vga::Frame* next, bool whole);
  void draw_renderer(const pc::vga::Frame* next);
  bool open_surface();
  void toggle_fullscreen();
  void combine_signs();
  void draw_signs_on_surface(SDL_Surface* s);
  void draw_signs_texture();
  // Shows or hides the pointer as full screen and the time since it last moved have it.
  void update_pointer(std::chrono::steady_clock::time_point now);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // null: the window surface is drawn to
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<WindowSystem> system_;  // what the window system needs beyond SDL
  // The picture last shown.
  std::unique_ptr<pc::vga::Frame> shown_ = std::make_unique<pc::vga::Frame>();
  bool redraw_ = true;
  bool keys_ = false;  // a key source of the machine
  bool integer_scale_ = false;
  std::vector<ViewerAction> actions_;
  std::vector<Sign> signs_;  // the text screen first, if any
  std::vector<std::string> text_;
  std::vector<Sign> viewer_signs_;
  SDL_Texture* signs_texture_ = nullptr;  // the renderer's: the signs over a clear 640 x 480
  std::chrono::steady_clock::time_point pointer_moved_{};
  bool pointer_shown_ = true;

  // Window surface: the surface drawn to (a new one after a resize), its size, and the shown
  // palette in its pixel format.
  SDL_Surface* surface_ = nullptr;
  int surface_w_ = 0, surface_h_ = 0;
  Scaler scaler_;
  std::array<std::uint32_t, 256> colours_{};
  // Renderer: the texture holds the frame at its own size.
  Scaler texture_scaler_;
  bool texture_drawn_ = false;

  // wake(): through the window system where it waits itself, else an SDL event; one at a time.
  std::uint32_t wake_event_ = 0;
  std::atomic<bool> wake_pending_{false};
};

}  // namespace host
