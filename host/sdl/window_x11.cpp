// The window on X11 (or Wayland, where SDL needs nothing more): Xlib's errors handled so that
// none ends the program, and a wait on the display connection and an eventfd of its own.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "host/sdl/sdl.h"
#include "host/sdl/window_system.h"
#include "pc/quote.h"

namespace host {

namespace {

// X11 errors. By default Xlib ends the program on any of them with exit(), in the middle of
// whatever the other threads do; these handlers take over once the window exists. SDL loads
// Xlib itself, so it is reached the same way.
std::atomic<bool> g_x_error{false};
std::atomic<void (*)()> g_lost_display{nullptr};

// A protocol error (the window destroyed from outside, say): the window is given up.
int on_x_error(Display*, XErrorEvent*) {
  g_x_error.store(true);
  return 0;
}

// The connection is gone (the X server ended): Xlib would exit on return.
int on_x_io_error(Display*) {
  if (const auto handler = g_lost_display.load()) handler();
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

// The window's X display and X window, or nullptr when it is not on X11.
Display* x_display(SDL_Window* window, unsigned long& x_window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  x_window = info.info.x11.window;
  return info.info.x11.display;
}

// SDL hides a window before destroying it, and on X11 waits for the server to say it is
// unmapped. Whether it waits depends on the window's attributes, which it cannot read once the
// window is gone (it then looks at whatever its stack held), and a window that is gone is never
// unmapped again: the wait would last for ever. The answer it waits for is put at the head of
// the event queue beforehand; when it does not wait, the event names a window it no longer
// knows and is dropped.
void answer_the_unmap_wait(Display* display, unsigned long x_window) {
  const auto put_back = xlib_function<int (*)(Display*, XEvent*)>("XPutBackEvent");
  if (!put_back) return;
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.send_event = True;
  unmapped.xunmap.display = display;
  unmapped.xunmap.event = x_window;
  unmapped.xunmap.window = x_window;
  put_back(display, &unmapped);
}

void handle_x_errors() {
  if (auto set = xlib_function<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler")) set(on_x_error);
  if (auto set = xlib_function<XIOErrorHandler (*)(XIOErrorHandler)>("XSetIOErrorHandler")) set(on_x_io_error);
}

}  // namespace

struct WindowSystem::State {
  Display* display = nullptr;
  unsigned long window = 0;
  int x_fd = -1, wake_fd = -1;
};

bool WindowSystem::start_video(std::string& error) {
  // With no display named, SDL would fall back to its off-screen driver, a window nobody sees.
  // A driver chosen on purpose through SDL_VIDEODRIVER (a console's kmsdrm, say) is kept.
  const bool driver_chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driver_chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  // Only the window systems the environment names, in SDL's own order: a display that cannot be
  // opened is then said as such, with no complaint of a Wayland library that was never asked for
  // and no fall-back to an off-screen driver.
  const char* x_name = std::getenv("DISPLAY");
  const char* wayland_name = std::getenv("WAYLAND_DISPLAY");
  if (!driver_chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, !wayland_name ? "x11" : !x_name ? "wayland" : "x11,wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = driver_chosen ? std::string(SDL_GetError())
                          : "the display " + pc::quoted(x_name ? x_name : wayland_name) + " could not be opened";
    return false;
  }
  return true;
}

std::unique_ptr<WindowSystem> WindowSystem::attach(SDL_Window* window) {
  g_x_error.store(false);
  auto state = std::make_unique<State>();
  state->display = x_display(window, state->window);
  if (!state->display) return nullptr;
  handle_x_errors();
  // On X11 a waiting pump_events sleeps on the display connection and an eventfd of its own:
  // SDL would carry a wake-up as a message to the window through a second connection, whose
  // error, once the window is destroyed from outside, Xlib only reports as SDL closes it, with
  // SDL's handlers gone and so by ending the program.
  if (const auto connection = xlib_function<int (*)(Display*)>("XConnectionNumber")) {
    state->x_fd = connection(state->display);
    state->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }
  std::unique_ptr<WindowSystem> system(new WindowSystem());
  system->state_ = std::move(state);
  return system;
}

bool WindowSystem::lost() { return g_x_error.load(); }

void WindowSystem::on_lost_display(void (*handler)()) { g_lost_display.store(handler); }

WindowSystem::~WindowSystem() {
  if (state_->wake_fd >= 0) close(state_->wake_fd);
}

bool WindowSystem::waits() const { return state_->wake_fd >= 0; }

bool WindowSystem::wait(int timeout_ms) {
  pollfd fds[2] = {{state_->x_fd, POLLIN, 0}, {state_->wake_fd, POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) <= 0 || !fds[1].revents) return false;
  std::uint64_t count = 0;
  (void)!read(state_->wake_fd, &count, sizeof count);
  return true;
}

bool WindowSystem::wake() {
  const std::uint64_t one = 1;
  return write(state_->wake_fd, &one, sizeof one) == sizeof one;
}

void WindowSystem::before_destroy(bool lost) {
  if (lost) answer_the_unmap_wait(state_->display, state_->window);
}

void WindowSystem::after_destroy() {
  // SDL puts Xlib's own handler back before it closes the display: the errors of a window
  // destroyed from outside are taken here, while ours is in place.
  if (auto sync = xlib_function<int (*)(Display*, Bool)>("XSync")) sync(state_->display, False);
}

}  // namespace host
