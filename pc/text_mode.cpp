// Leaving graphics for text mode, and telling the host.
#include "pc/machine_state.h"

namespace pc {

namespace detail {

void text_mode_set() {
  if (m().text_mode_hook) m().text_mode_hook();
}

}  // namespace detail

void set_text_mode_hook(std::function<void()> hook) { detail::m().text_mode_hook = std::move(hook); }

void textmode(int mode) {
  safe_point();
  detail::g_vga->set_text_mode(std::uint8_t(mode));
  detail::text_mode_set();
}

}  // namespace pc
