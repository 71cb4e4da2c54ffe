// The window on Windows: SDL's own driver, its own wait and wake-up event; nothing of the
// window system's can end the program behind SDL's back there.
#include <SDL.h>

#include "host/sdl/sdl.h"
#include "host/sdl/window_system.h"

namespace host {

struct WindowSystem::State {};

bool WindowSystem::start_video(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  error = SDL_GetError();
  return false;
}

std::unique_ptr<WindowSystem> WindowSystem::attach(SDL_Window*) { return nullptr; }
bool WindowSystem::lost() { return false; }
void WindowSystem::on_lost_display(void (*)()) {}
WindowSystem::~WindowSystem() = default;
bool WindowSystem::waits() const { return false; }
bool WindowSystem::wait(int) { return false; }
bool WindowSystem::wake() { return false; }
void WindowSystem::before_destroy(bool) {}
void WindowSystem::after_destroy() {}

}  // namespace host
