// The port bus and the far memory of the modelled PC, inline because every pixel the library
// draws passes through them. Each access is a safe point: a tick, frame or exit request that
// fell due is delivered first, so none of them ever splits one access.
#pragma once

#include <atomic>
#include <cstdint>

#include "vga.h"

namespace pc {

// One access of the port bus, as an observer sees it.
struct PortAccess {
  std::int64_t time_ns;  // the machine's clock when the access was made
  bool in;               // a read (IN); otherwise a write (OUT)
  std::uint8_t width;    // 8 or 16 bits
  std::uint16_t port;
  std::uint16_t value;  // what was written, or what the read returned
};

// Sees every port access the program makes (a trace, a test of a routine's port sequence).
class PortObserver {
 public:
  virtual ~PortObserver() = default;
  virtual void on_access(const PortAccess& access) = 0;
};

// Installs `observer` (nullptr: none) and returns the one it replaces. Install from the show's
// thread, or while the show is not running. While one is installed every safe point takes the
// slow way (tracing costs time; nothing else changes).
PortObserver* set_port_observer(PortObserver* observer);

namespace detail {
extern std::atomic<bool> g_pending;
// The adapter, at a fixed address: the bus and the memory path then need no pointer load, and
// a register write cannot alias the state the next access reads.
extern vga::Adapter g_vga;
extern PortObserver* g_port_observer;
void observe(bool in, std::uint8_t width, std::uint16_t port, std::uint16_t value);
// A port write's safe point with the flag up: delivers what is due, then tells the observer.
void port_attention(bool in, std::uint8_t width, std::uint16_t port, std::uint16_t value);
void service_pending();
// Input status 1 (3DAh): the retrace bit follows the machine's clock.
std::uint8_t read_input_status();
// A read of far memory outside the video window: the video BIOS ROM, or FFh.
std::uint8_t peek_outside_window(std::uint32_t linear);
// The adapter left graphics for a text mode: tells the host.
void text_mode_set();
}  // namespace detail

// Delivers whatever is due. Costs one relaxed load when nothing is.
inline void safe_point() {
  if (detail::g_pending.load(std::memory_order_relaxed)) [[unlikely]]
    detail::service_pending();
}

// Port bus. A 16-bit write sends the low byte to `port` and the high byte to `port` + 1, as an
// OUT DX, AX does; with an index/data pair that is "index, then data".
//
// An installed port observer holds the pending flag up, so the bus's one test of that flag also
// covers it: with no observer a port access costs nothing more.
inline void outportb(std::uint16_t port, std::uint8_t value) {
  if (detail::g_pending.load(std::memory_order_relaxed)) [[unlikely]]
    detail::port_attention(false, 8, port, value);
  detail::g_vga.port_write(port, value);
}

inline std::uint8_t inportb(std::uint16_t port) {
  const bool attention = detail::g_pending.load(std::memory_order_relaxed);
  if (attention) [[unlikely]]
    detail::service_pending();
  const std::uint8_t value =
      port == vga::port::kInputStatus1 ? detail::read_input_status() : detail::g_vga.port_read(port);
  if (attention && detail::g_port_observer) [[unlikely]]
    detail::observe(true, 8, port, value);
  return value;
}

// One instruction on the PC, so nothing is delivered between the two bytes. The bytes are
// taken apart first, so a caller's constant index and its data fold separately.
inline void outport(std::uint16_t port, std::uint16_t value) {
  const std::uint8_t low = std::uint8_t(value), high = std::uint8_t(value >> 8);
  if (detail::g_pending.load(std::memory_order_relaxed)) [[unlikely]]
    detail::port_attention(false, 16, port, std::uint16_t(low | high << 8));
  detail::g_vga.port_write(port, low);
  detail::g_vga.port_write(std::uint16_t(port + 1), high);
}

// Far memory. Segment and offset resolve as on the 8086 (segment * 16 + offset, 20 bits);
// A0000h-AFFFFh is the VGA window. Writes anywhere else are dropped, reads give FFh, except
// the video BIOS ROM at C0000h, which reads back its contents.
inline void pokeb(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  safe_point();
  const std::uint32_t linear = ((std::uint32_t(segment) << 4) + offset) & 0xFFFFF;
  if (linear - 0xA0000u < 0x10000u) detail::g_vga.mem_write(std::uint16_t(linear - 0xA0000u), value);
}

inline std::uint8_t peekb(std::uint16_t segment, std::uint16_t offset) {
  safe_point();
  const std::uint32_t linear = ((std::uint32_t(segment) << 4) + offset) & 0xFFFFF;
  if (linear - 0xA0000u < 0x10000u) return detail::g_vga.mem_read(std::uint16_t(linear - 0xA0000u));
  return detail::peek_outside_window(linear);
}

}  // namespace pc
