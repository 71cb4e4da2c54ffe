#include "host/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>

#include "host/keys.h"
#include "pc/machine.h"
#include "pc/vga.h"

namespace host {

namespace {

bool is_fullscreen_key(const SDL_Keysym& k) {
  return k.sym == SDLK_F11 || ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT));
}

// X11 errors. By default Xlib ends the program on any of them with exit(), in the middle of
// whatever the other threads do; these handlers take over once the window exists. SDL loads
// Xlib itself, so it is reached the same way.
std::atomic<bool> g_x_error{false};
std::atomic<Window::LostDisplay> g_lost_display{nullptr};

// A protocol error (the window destroyed from outside, say): the window is given up.
int on_x_error(Display*, XErrorEvent*) {
  g_x_error.store(true);
  return 0;
}

// The connection is gone (the X server ended): Xlib would exit on return.
int on_x_io_error(Display*) {
  if (const Window::LostDisplay handler = g_lost_display.load()) handler();
  return 0;
}

template <typename F>
F xlib_function(const char* name) {
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);  // loaded by SDL, if on X11
  if (xlib == nullptr) return nullptr;
  auto f = reinterpret_cast<F>(::dlsym(xlib, name));
  ::dlclose(xlib);  // SDL keeps it loaded
  return f;
}

// The window's X display, or nullptr when it is not on X11.
Display* x_display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

void handle_x_errors() {
  if (auto set = xlib_function<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler")) set(on_x_error);
  if (auto set = xlib_function<XIOErrorHandler (*)(XIOErrorHandler)>("XSetIOErrorHandler")) set(on_x_io_error);
}

}  // namespace

void Window::on_lost_display(LostDisplay handler) { g_lost_display.store(handler); }

const char* Window::keys_hint() {
  return "F11 or Alt+Enter full screen, F12 snapshot, P or Pause pause, Page Down / Page Up next / previous line";
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // With no display named, SDL would fall back to its off-screen driver, a window nobody sees.
  // A driver chosen on purpose through SDL_VIDEODRIVER (a console's kmsdrm, say) is kept.
  const bool driver_chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driver_chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driver_chosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display could be opened";
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow("glimo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (w->window_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (w->renderer_) {
    SDL_RenderSetLogicalSize(w->renderer_, 640, 480);  // 4:3, letterboxed
    if (options.integer_scale) SDL_RenderSetIntegerScale(w->renderer_, SDL_TRUE);
    w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    pc::vga::kWidth, pc::vga::kHeight);
  }
  if (!w->texture_) {
    error = SDL_GetError();
    return nullptr;
  }
  g_x_error.store(false);
  w->x_display_ = x_display(w->window_);
  if (w->x_display_) handle_x_errors();
  pc::add_key_source();
  SDL_SetRenderDrawColor(w->renderer_, 0, 0, 0, 255);
  SDL_RenderClear(w->renderer_);
  SDL_RenderPresent(w->renderer_);
  return w;
}

Window::~Window() {
  if (texture_) {
    SDL_DestroyTexture(texture_);
    pc::remove_key_source();
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  // SDL puts Xlib's own handler back before it closes the display: the errors of a window
  // destroyed from outside are taken here, while ours is in place.
  if (auto sync = xlib_function<int (*)(Display*, Bool)>("XSync"); sync && x_display_) sync(x_display_, False);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::present(const std::uint32_t* frame) {
  // Between ticks most frames repeat the last one; the window keeps showing it then, unless it
  // was uncovered or resized and has to be drawn again.
  const bool same = std::equal(frame, frame + shown_.size(), shown_.begin());
  if (same && !redraw_) return;
  if (!same) {
    std::copy(frame, frame + shown_.size(), shown_.begin());
    SDL_UpdateTexture(texture_, nullptr, frame, pc::vga::kWidth * 4);
  }
  redraw_ = false;
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);  // 320 wide onto 640: two dots a pixel
  SDL_RenderPresent(renderer_);
}

bool Window::pump_events() {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      open = false;
    } else if (e.type == SDL_WINDOWEVENT) {
      redraw_ = true;  // exposed, resized, shown: draw the picture again
    } else if (e.type == SDL_KEYDOWN && is_fullscreen_key(e.key.keysym)) {
      if (!e.key.repeat) toggle_fullscreen();
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12) {
      if (!e.key.repeat) actions_.push_back(ViewerAction::snapshot);
    } else if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_p || e.key.keysym.sym == SDLK_PAUSE)) {
      if (!e.key.repeat) actions_.push_back(ViewerAction::pause);
    } else if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_PAGEDOWN || e.key.keysym.sym == SDLK_PAGEUP)) {
      // Held down, they go on stepping.
      actions_.push_back(e.key.keysym.sym == SDLK_PAGEDOWN ? ViewerAction::next_line : ViewerAction::previous_line);
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      const DosKey key = dos_key(e.key.keysym.sym, e.key.keysym.mod);
      for (int i = 0; i < key.length; ++i) pc::push_key(key.bytes[std::size_t(i)]);
    }
  }
  return open && !lost();
}

std::vector<ViewerAction> Window::take_actions() { return std::exchange(actions_, {}); }

void Window::show_paused(bool paused) { SDL_SetWindowTitle(window_, paused ? "glimo (paused)" : "glimo"); }

void Window::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

bool Window::lost() const { return g_x_error.load(); }

}  // namespace host
