// The one modelled PC: its parts, power-on, and the memory beyond the video window.
#include "pc/machine.h"

#include <utility>

#include "pc/bios.h"
#include "pc/machine_state.h"

namespace pc {

namespace detail {

vga::Adapter g_vga;  // before the machine, which powers it on
std::unique_ptr<Machine> g_machine = std::make_unique<Machine>(TimeKind::virtual_time);
std::atomic<bool> g_pending{false};
std::atomic<bool> g_wake{false};
std::shared_mutex g_machine_swap;

void power_on(TimeKind kind) {
  auto fresh = std::make_unique<Machine>(kind);
  std::unique_ptr<Machine> old;
  {
    std::unique_lock lock(g_machine_swap);
    // The live key sources (a window, a terminal's reader) outlive a program load.
    fresh->key_sources = g_machine->key_sources;
    old = std::exchange(g_machine, std::move(fresh));
  }
  g_wake.store(false);
  g_pending.store(g_port_observer != nullptr);
}

std::uint8_t peek_outside_window(std::uint32_t linear) {
  if (linear - 0xC0000u < 0x10000u) return bios::rom_image()[linear - 0xC0000u];
  return 0xFF;
}

}  // namespace detail

bios::VideoData& bios::video_data() { return detail::m().bios_video; }

TimeKind time_kind() { return detail::m().kind; }
vga::Adapter& adapter() { return detail::g_vga; }

}  // namespace pc
