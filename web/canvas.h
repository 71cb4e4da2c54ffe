// The page's canvas as the monitor: an SDL2 window whose software framebuffer is the canvas's
// 2D context, 640 x 480 (each composed pixel two dots wide). The page scales it to its window;
// the canvas's own pixels stay exactly those of the frame, so a test can read them back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/vga.h"

struct SDL_Window;

namespace web {

class Canvas {
 public:
  // Opens the canvas, or returns nullptr with SDL's reason in `error`.
  static std::unique_ptr<Canvas> open(std::string& error);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Shows a composed frame (pc::vga::kWidth x kHeight, 0x00RRGGBB); a repeat of the last one
  // is not drawn again.
  void present(const std::uint32_t* frame);

 private:
  Canvas() = default;
  SDL_Window* window_ = nullptr;
  std::vector<std::uint32_t> shown_;
  std::vector<std::uint32_t> dots_ = std::vector<std::uint32_t>(std::size_t(pc::vga::kWidth) * 2 * pc::vga::kHeight);
};

}  // namespace web
