// The machine's clock: virtual or real time, the timer tick at the PIT rate, frame boundaries
// at the 525-line timing, and the timer thread that raises them in real time.
#include <algorithm>

#include "pc/machine_state.h"

namespace pc {

namespace detail {

namespace {

std::int64_t pit_to_ns(std::int64_t pit) {
  return std::int64_t((static_cast<__int128>(pit) * 1000000000 + kPitHz - 1) / kPitHz);
}

// When the next tick, frame and scripted key fall due, and the run's end, on the machine's clock.
struct Due {
  std::int64_t tick_ns, frame_ns, key_ns, end_ns;
  std::int64_t next() const { return std::min({tick_ns, frame_ns, key_ns, end_ns}); }
};

Due due(Machine& mc) {
  Due d{pit_to_ns(mc.next_tick_pit), mc.frame_hook ? frame_start_ns(mc.next_frame) : kNever, kNever, mc.end_ns.load()};
  std::lock_guard keys(mc.key_mutex);
  if (!mc.scripted_keys.empty()) d.key_ns = mc.scripted_keys.begin()->first;
  return d;
}

void timer_thread_main() {
  Machine& mc = m();
  std::unique_lock lock(mc.wake_mutex);
  while (!mc.stopping) {
    if (mc.held_ns.load() >= 0) {
      mc.timer_wake.wait(lock, [&] { return mc.stopping || mc.held_ns.load() < 0; });
      continue;
    }
    const Due d = due(mc);
    mc.timer_wake.wait_until(lock, steady_at(mc, d.next()),
                             [&] { return mc.stopping || mc.held_ns.load() >= 0; });
    if (mc.stopping) break;
    if (mc.held_ns.load() >= 0) continue;
    const std::int64_t now = real_now(mc);
    bool raised = false;
    if (now >= d.tick_ns) {
      // The PIT's interrupt request is a single latch: a tick the show could not take in time
      // is lost, not queued.
      mc.ticks_due.store(1);
      const std::int64_t div = mc.divisor.load();
      mc.next_tick_pit += div;
      const std::int64_t now_pit = std::int64_t(static_cast<__int128>(now) * kPitHz / 1000000000);
      if (mc.next_tick_pit <= now_pit) mc.next_tick_pit += (now_pit - mc.next_tick_pit) / div * div + div;
      raised = true;
    }
    if (now >= d.frame_ns) {
      const std::int64_t f = frame_at(now);
      mc.frame_due.store(f);
      mc.next_frame = f + 1;
      raised = true;
    }
    if (now >= d.end_ns) {
      mc.end_ns.store(kNever);
      mc.exit_code.store(0);
      mc.exit_requested.store(true);
      raised = true;
    }
    if (now >= d.key_ns) {
      std::lock_guard keys(mc.key_mutex);
      while (!mc.scripted_keys.empty() && mc.scripted_keys.begin()->first <= now) {
        push_key_locked(mc, mc.scripted_keys.begin()->second);
        mc.scripted_keys.erase(mc.scripted_keys.begin());
      }
      raised = true;
    }
    if (raised) {
      g_wake.store(true, std::memory_order_relaxed);
      g_pending.store(true, std::memory_order_relaxed);
      mc.show_wake.notify_all();
    }
  }
}

}  // namespace

std::int64_t steady_since_t0(const Machine& mc) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - mc.t0).count();
}

std::int64_t real_now(const Machine& mc) {
  const std::int64_t held = mc.held_ns.load();
  return held >= 0 ? held : steady_since_t0(mc) - mc.lost_ns.load();
}

SteadyClock::time_point steady_at(const Machine& mc, std::int64_t t_ns) {
  return mc.t0 + std::chrono::nanoseconds(t_ns + mc.lost_ns.load());
}

void real_wait_until(std::int64_t t_ns) {
  Machine& mc = m();
  std::unique_lock lock(mc.wake_mutex);
  mc.show_wake.wait_until(lock, steady_at(mc, t_ns),
                          [] { return g_wake.load(std::memory_order_relaxed); });
}

// Virtual time jumps to t_ns, paced time jumps there as the wall clock gets there, real time
// sleeps until then.
void wait_until(std::int64_t t_ns) {
  Machine& mc = m();
  if (clock_virtual(mc)) {
    safe_point();
    advance_to(t_ns);
    safe_point();
    if (clock_virtual(mc)) return;  // else the clock turned real on the way
  }
  for (;;) {
    safe_point();
    if (real_now(mc) >= t_ns) return;
    real_wait_until(t_ns);
  }
}

void set_hold(Machine& mc, int reason, bool held) {
  {
    std::lock_guard lock(mc.wake_mutex);
    const int before = mc.holds;
    mc.holds = held ? before | reason : before & ~reason;
    if ((before != 0) == (mc.holds != 0)) return;
    if (held) {
      mc.held_ns.store(steady_since_t0(mc) - mc.lost_ns.load());
    } else {
      // Lost time first: a reader in between still sees the clock held.
      mc.lost_ns.store(steady_since_t0(mc) - mc.held_ns.load());
      mc.held_ns.store(-1);
    }
    g_wake.store(true, std::memory_order_relaxed);
    g_pending.store(true, std::memory_order_relaxed);
  }
  mc.timer_wake.notify_all();
  mc.show_wake.notify_all();
}

void deliver_frame(std::int64_t frame) {
  Machine& mc = m();
  if (frame <= mc.delivered_frame) return;
  mc.delivered_frame = frame;
  if (mc.frame_hook) mc.frame_hook(frame, g_vga);
}

}  // namespace detail

using detail::m;
using detail::Machine;

std::int64_t now_ns() { return detail::clock_virtual(m()) ? m().virtual_ns : detail::real_now(m()); }

void set_tick_divisor(std::uint32_t divisor) { m().divisor.store(divisor == 0 ? 65536 : divisor); }
std::uint32_t tick_divisor() { return m().divisor.load(); }

void set_frame_hook(FrameHook hook) {
  Machine& mc = m();
  mc.frame_hook = std::move(hook);
  mc.next_frame = frame_at(now_ns());
  if (frame_start_ns(mc.next_frame) < now_ns()) ++mc.next_frame;
}

void start_real_time() {
  Machine& mc = m();
  if (mc.kind != TimeKind::real || mc.timer_thread.joinable()) return;
  mc.stopping = false;
  mc.timer_thread = std::thread(detail::timer_thread_main);
}

void stop_real_time() {
  Machine& mc = m();
  if (!mc.timer_thread.joinable()) return;
  {
    std::lock_guard lock(mc.wake_mutex);
    mc.stopping = true;
  }
  mc.timer_wake.notify_all();
  mc.timer_thread.join();
}

void hold_clock(bool held) {
  detail::OutsideAccess outside(detail::g_machine_swap);
  Machine& mc = m();
  if (mc.kind == TimeKind::virtual_time) return;
  detail::set_hold(mc, detail::kPauseHold, held);
}

bool clock_held() { return m().held_ns.load() >= 0; }

void go_real_time() {
  Machine& mc = m();
  if (mc.kind != TimeKind::virtual_time) return;
  mc.t0 = detail::SteadyClock::now() - std::chrono::nanoseconds(mc.virtual_ns);
  mc.kind = TimeKind::real;
  start_real_time();
}

void go_paced() {
  Machine& mc = m();
  if (mc.kind != TimeKind::virtual_time) return;
  mc.t0 = detail::SteadyClock::now() - std::chrono::nanoseconds(mc.virtual_ns);
  mc.lost_ns.store(0);
  mc.held_ns.store(-1);
  mc.kind = TimeKind::paced;
}

void advance_to(std::int64_t t_ns) {
  Machine& mc = m();
  for (;;) {
    if (!detail::clock_virtual(mc)) return;  // turned real on the way
    const detail::Due d = detail::due(mc);
    const std::int64_t next = d.next();
    if (next > t_ns) break;
    detail::pace_to(mc, next);
    mc.virtual_ns = std::max(mc.virtual_ns, next);
    // At one instant: the run's end comes before everything else (a frame there is past it),
    // then the frame is latched, then keys arrive, then the tick runs. The clock stops at the
    // end; the show's thread ends at its next safe point.
    if (next == d.end_ns) {
      mc.end_ns.store(detail::kNever);
      mc.exit_code.store(0);
      mc.exit_requested.store(true);
      detail::raise_pending();
      return;
    }
    if (next == d.frame_ns) {
      detail::deliver_frame(mc.next_frame++);
    } else if (next == d.key_ns) {
      std::lock_guard lock(mc.key_mutex);
      detail::push_key_locked(mc, mc.scripted_keys.begin()->second);
      mc.scripted_keys.erase(mc.scripted_keys.begin());
    } else {
      mc.next_tick_pit += mc.divisor.load();
      detail::deliver_tick();
    }
  }
  detail::pace_to(mc, t_ns);
  mc.virtual_ns = std::max(mc.virtual_ns, t_ns);
}

void end_at(std::int64_t t_ns) { m().end_ns.store(t_ns < 0 ? detail::kNever : t_ns); }

void delay(unsigned ms) { detail::wait_until(now_ns() + std::int64_t(ms) * 1000000); }

}  // namespace pc
