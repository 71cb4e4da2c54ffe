#include "app/icon.h"

#include <algorithm>

#include "add2/text.h"
#include "add2/vgamax.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/vga.h"
#include "show/colours.h"
#include "show/palette1.h"

namespace app {

std::vector<std::uint32_t> ball_letter_icon(int size) {
  pc::load_program(pc::TimeKind::virtual_time);
  VGAMax();
  SetPal(Palette1);
  Line240();  // each pixel row two scan lines, as the show has them
  ClearMem(0, -1);
  GetCharSet(6, 16);
  BChar256(0, 0, 'G', funcb);
  auto frame = std::make_unique<pc::vga::Frame>();
  pc::adapter().compose(*frame);
  // The balls' box in the picture; each picture pixel is two dots wide on screen.
  int x0 = pc::vga::kWidth, y0 = pc::vga::kHeight, x1 = 0, y1 = 0;
  for (int y = 0; y < frame->shown_lines; ++y)
    for (int x = 0; x < pc::vga::kWidth; ++x)
      if (frame->rgb(x, y) != 0) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
  std::vector<std::uint32_t> icon(std::size_t(size) * size, 0);
  if (x1 <= x0) return icon;
  // The letter fitted into the square, centred, its shape kept.
  const int w = 2 * (x1 - x0), h = y1 - y0, side = std::max(w, h);
  for (int iy = 0; iy < size; ++iy) {
    for (int ix = 0; ix < size; ++ix) {
      const int dx = (2 * ix + 1) * side / (2 * size) - (side - w) / 2;
      const int dy = (2 * iy + 1) * side / (2 * size) - (side - h) / 2;
      if (dx < 0 || dx >= w || dy < 0 || dy >= h) continue;
      const std::uint32_t rgb = frame->rgb(x0 + dx / 2, y0 + dy);
      if (rgb != 0) icon[std::size_t(iy) * size + std::size_t(ix)] = 0xFF000000u | rgb;
    }
  }
  return icon;
}

std::vector<std::uint32_t> ball_letter_icon() { return ball_letter_icon(kIconSize); }

}  // namespace app
