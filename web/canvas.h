// The page's canvas as the monitor: an SDL2 window whose software framebuffer is the canvas's
// 2D context, 640 x 480 (each composed pixel two dots wide, through the one scaler). The page
// scales it to its window; the canvas's own pixels stay exactly those of the frame, so a test
// can read them back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "host/scaler.h"
#include "pc/frame.h"

struct SDL_Window;

namespace web {

class Canvas {
 public:
  // Opens the canvas, or returns nullptr with SDL's reason in `error`.
  static std::unique_ptr<Canvas> open(std::string& error);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Shows a frame: the lines that changed since the one shown (by their serials) are drawn.
  void present(const pc::vga::Frame& frame);

 private:
  Canvas() = default;
  SDL_Window* window_ = nullptr;
  host::Scaler scaler_;
  bool drawn_ = false;
  std::uint64_t shown_ = 0;  // the serial of the frame shown
  std::array<std::uint32_t, 256> palette_{};  // the shown frame's, and in the surface's format
  std::array<std::uint32_t, 256> colours_{};
};

}  // namespace web
