#include "web/canvas.h"

#include <SDL.h>

#include <optional>

namespace web {

namespace {

constexpr int kDotsWide = 2;
constexpr int kCanvasWidth = pc::vga::kWidth * kDotsWide, kCanvasHeight = pc::vga::kHeight;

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
  c->window_ = SDL_CreateWindow("glimo", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kCanvasWidth,
                                kCanvasHeight, 0);
  if (!c->window_ || !SDL_GetWindowSurface(c->window_)) {
    error = SDL_GetError();
    return nullptr;
  }
  c->scaler_.resize(kCanvasWidth, kCanvasHeight, host::Fit::fill);
  return c;
}

Canvas::~Canvas() {
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Canvas::present(const pc::vga::Frame& frame) {
  if (drawn_ && frame.serial == shown_) return;
  // The framebuffer has the byte order of the canvas's image data, whatever SDL chose: the
  // colours are mapped to it once for each palette.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->w != kCanvasWidth || surface->h != kCanvasHeight) return;
  if (!drawn_ || frame.palette != palette_) {
    palette_ = frame.palette;
    for (std::size_t i = 0; i < colours_.size(); ++i)
      colours_[i] = SDL_MapRGBA(surface->format, std::uint8_t(palette_[i] >> 16), std::uint8_t(palette_[i] >> 8),
                                std::uint8_t(palette_[i]), 0xFF);
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const std::uint32_t black = SDL_MapRGBA(surface->format, 0, 0, 0, 0xFF);
  scaler_.draw<std::uint32_t>(frame, colours_.data(), black, surface->pixels, std::size_t(surface->pitch),
                              drawn_ ? std::optional(shown_) : std::nullopt);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  drawn_ = true;
  shown_ = frame.serial;
  SDL_UpdateWindowSurface(window_);
}

}  // namespace web
