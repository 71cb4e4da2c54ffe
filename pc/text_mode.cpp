// Leaving graphics for text mode: the runtime sets it through the video BIOS, which tells the
// host.
#include "pc/dos.h"
#include "pc/machine_state.h"

namespace pc {

namespace detail {

void text_mode_set() {
  if (m().text_mode_hook) m().text_mode_hook();
}

}  // namespace detail

void set_text_mode_hook(std::function<void()> hook) { detail::m().text_mode_hook = std::move(hook); }

void textmode(int mode) {
  Regs r;
  r.ax = std::uint16_t(mode & 0xFF);
  int10h(r);
}

}  // namespace pc
