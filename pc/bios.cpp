// The video BIOS services of the modelled PC: INT 10h mode set and font pointer.
#include "pc/bios.h"

#include "pc/dos.h"
#include "pc/machine.h"

namespace pc {

namespace bios {

const std::array<std::uint8_t, 65536>& rom_image() {
  static const std::array<std::uint8_t, 65536> image = [] {
    std::array<std::uint8_t, 65536> rom{};
    rom[0] = 0x55;  // option ROM signature
    rom[1] = 0xAA;
    for (std::size_t i = 0; i < kRomFont8x16.size(); ++i) rom[kFont8x16Offset + i] = kRomFont8x16[i];
    return rom;
  }();
  return image;
}

}  // namespace bios

const std::uint8_t* rom_segment(std::uint16_t segment) {
  // No other segment holds a table: a pointer into one reads zeros (an empty glyph set)
  // rather than host memory.
  static const std::array<std::uint8_t, 65536> nothing{};
  return segment == bios::kRomSegment ? bios::rom_image().data() : nothing.data();
}

void int10h(Regs& r) {
  safe_point();
  if (r.ax == 0x0013) {
    adapter().set_mode_13h();
  } else if (r.ax == 0x1130) {
    // Font pointer. Selector 6 is the 8 x 16 set; the others are not in this ROM.
    if ((r.bx >> 8) == 0x06) {
      r.es = bios::kRomSegment;
      r.bp = bios::kFont8x16Offset;
      r.cx = 16;
      r.dx = std::uint16_t((r.dx & 0xFF00) | 24);  // rows on the screen, less one
    }
  } else if ((r.ax & 0xFF00) == 0x0000 && (r.ax & 0xFF) <= 3) {
    adapter().set_text_mode(std::uint8_t(r.ax & 0xFF));
    detail::text_mode_set();
  }
}

}  // namespace pc
