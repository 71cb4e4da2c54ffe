#include "host/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/keys.h"
#include "pc/machine.h"
#include "pc/vga.h"

namespace host {

std::unique_ptr<Window> Window::open(std::string& error) {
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
                                SDL_WINDOW_RESIZABLE);
  if (w->window_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (w->renderer_) {
    SDL_RenderSetLogicalSize(w->renderer_, 640, 480);  // 4:3, letterboxed
    w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    pc::vga::kWidth, pc::vga::kHeight);
  }
  if (!w->texture_) {
    error = SDL_GetError();
    return nullptr;
  }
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
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      const DosKey key = dos_key(e.key.keysym.sym, e.key.keysym.mod);
      for (int i = 0; i < key.length; ++i) pc::push_key(key.bytes[std::size_t(i)]);
    }
  }
  return open;
}

}  // namespace host
