// Interrupts: the 1Ch vector the timer tick runs, CLI / STI, and the delivery at safe points of
// what the timer thread or another thread raised (a tick, a frame, a request to end).
#include "pc/machine_state.h"

namespace pc {

namespace detail {

void raise_pending() {
  {
    std::lock_guard lock(m().wake_mutex);
    g_wake.store(true, std::memory_order_relaxed);
    g_pending.store(true, std::memory_order_relaxed);
  }
  m().show_wake.notify_all();
}

void run_vector() {
  Machine& mc = m();
  mc.in_interrupt = true;  // the handler runs with interrupts off, as from INT 1Ch
  if (mc.vector_1c) mc.vector_1c();
  mc.in_interrupt = false;
}

void deliver_tick() {
  Machine& mc = m();
  if (!mc.interrupts_enabled || mc.in_interrupt) {
    mc.tick_held = true;
    return;
  }
  run_vector();
}

void service_pending() {
  Machine& mc = m();
  g_wake.store(false, std::memory_order_relaxed);
  g_pending.store(g_port_observer != nullptr, std::memory_order_relaxed);  // see set_port_observer
  // The host's pause stops the show's thread here in real time (getch waiting for a key holds
  // the clock too, and waits by itself). Paced time stops in the pace's
  // sleep instead, which hands the page its event loop back: a wait here would never end, as
  // what lets go of the hold runs on this very thread.
  if (mc.kind == TimeKind::real && mc.held_ns.load() >= 0 && !mc.exit_requested.load()) {
    std::unique_lock lock(mc.wake_mutex);
    mc.show_wake.wait(lock, [&] { return !(mc.holds & kPauseHold) || mc.exit_requested.load(); });
  }
  if (mc.exit_requested.load()) {
    mc.exit_requested.store(false);
    throw ExitRequest{mc.exit_code.load()};
  }
  if (mc.kind != TimeKind::real) return;
  const std::int64_t frame = mc.frame_due.load();
  if (frame > mc.delivered_frame) deliver_frame(frame);
  if (mc.ticks_due.load() > 0) {
    if (!mc.interrupts_enabled || mc.in_interrupt) {
      mc.tick_held = true;
    } else {
      mc.ticks_due.store(0);
      run_vector();
    }
  }
}

}  // namespace detail

using detail::m;
using detail::Machine;

void request_exit(int code) {
  detail::OutsideAccess outside(detail::g_machine_swap);
  m().exit_code.store(code);
  m().exit_requested.store(true);
  detail::raise_pending();
}

InterruptHandler getvect(int number) { return number == 0x1C ? m().vector_1c : nullptr; }

void setvect(int number, InterruptHandler handler) {
  if (number == 0x1C) m().vector_1c = handler;
}

void disable() { m().interrupts_enabled = false; }

void enable() {
  Machine& mc = m();
  mc.interrupts_enabled = true;
  if (mc.tick_held && !mc.in_interrupt) {
    mc.tick_held = false;
    if (detail::clock_virtual(mc)) detail::run_vector();
  }
  if (mc.kind == TimeKind::real) detail::service_pending();
}

}  // namespace pc
