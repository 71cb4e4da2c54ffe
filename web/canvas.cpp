#include "web/canvas.h"

#include <SDL.h>

#include <algorithm>

namespace web {

namespace {

constexpr int kDotsWide = 2;

}  // namespace

std::unique_ptr<Canvas> Canvas::open(std::string& error) {
  // SDL would yield to the page inside every window update; the show yields when it waits, and a
  // frame is put on the canvas in one piece with what the page is told about it.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Canvas> c(new Canvas());
  c->window_ = SDL_CreateWindow("glimo", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                pc::vga::kWidth * kDotsWide, pc::vga::kHeight, 0);
  if (!c->window_ || !SDL_GetWindowSurface(c->window_)) {
    error = SDL_GetError();
    return nullptr;
  }
  return c;
}

Canvas::~Canvas() {
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Canvas::present(const std::uint32_t* frame) {
  const std::size_t n = std::size_t(pc::vga::kWidth) * pc::vga::kHeight;
  if (shown_.size() == n && std::equal(frame, frame + n, shown_.begin())) return;
  shown_.assign(frame, frame + n);
  for (int y = 0; y < pc::vga::kHeight; ++y) {
    const std::uint32_t* in = frame + std::size_t(y) * pc::vga::kWidth;
    std::uint32_t* out = dots_.data() + std::size_t(y) * pc::vga::kWidth * kDotsWide;
    for (int x = 0; x < pc::vga::kWidth; ++x) out[kDotsWide * x] = out[kDotsWide * x + 1] = in[x] | 0xFF000000u;
  }
  // The framebuffer has the byte order of the canvas's image data, whatever SDL chose.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->w != kDotsWide * pc::vga::kWidth || surface->h != pc::vga::kHeight) return;
  if (SDL_LockSurface(surface) != 0) return;
  SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, dots_.data(), pc::vga::kWidth * kDotsWide * 4,
                    surface->format->format, surface->pixels, surface->pitch);
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace web
