// Leaving graphics for text mode.
#include "pc/machine_state.h"

namespace pc {

void textmode(int mode) {
  safe_point();
  detail::g_vga->set_text_mode(std::uint8_t(mode));
}

}  // namespace pc
