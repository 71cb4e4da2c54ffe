// The machine's clock, its timer tick, frame boundaries, keyboard and the runtime services.
#include "pc/machine.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "pc/bios.h"

namespace pc {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// One scan line of the 525-line frame; vertical retrace lasts two of them (CRTC 10h/11h of
// the 480-line timing: retrace from line 490 to 492), and the frame boundary is its start.
constexpr std::int64_t kRetraceNs = 2 * kFrameNsNum / (kFrameNsDen * 525);

std::int64_t pit_to_ns(std::int64_t pit) {
  return std::int64_t((static_cast<__int128>(pit) * 1000000000 + kPitHz - 1) / kPitHz);
}

// Index of the frame whose boundary is the last one at or before t.
std::int64_t frame_at(std::int64_t t) {
  std::int64_t n = std::int64_t(static_cast<__int128>(t) * kFrameNsDen / kFrameNsNum);
  while (frame_start_ns(n + 1) <= t) ++n;
  while (n > 0 && frame_start_ns(n) > t) --n;
  return n;
}

void bios_user_timer_hook() {}  // the BIOS's own 1Ch handler: a bare IRET

struct Machine {
  explicit Machine(TimeKind k) : kind(k), t0(SteadyClock::now()) {}

  vga::Adapter vga;
  TimeKind kind;
  SteadyClock::time_point t0;
  std::int64_t virtual_ns = 0;

  // Timer and interrupt state; touched by the show's thread only.
  InterruptHandler vector_1c = bios_user_timer_hook;
  bool interrupts_enabled = true;
  bool in_interrupt = false;
  bool tick_held = false;  // a tick came due while interrupts were off
  std::atomic<std::uint32_t> divisor{kDefaultTickDivisor};
  std::int64_t next_tick_pit = kDefaultTickDivisor;  // owned by the clock (virtual) or timer thread

  FrameHook frame_hook;
  std::function<void()> text_mode_hook;
  std::int64_t next_frame = 0;  // virtual: next boundary to deliver; real: timer thread's
  std::int64_t delivered_frame = -1;

  std::mutex key_mutex;
  std::deque<int> keys;
  std::multimap<std::int64_t, int> scripted_keys;
  int key_sources = 0;

  std::uint32_t rand_state = 1;
  std::int64_t last_status_read_ns = -1;

  // Real time.
  std::mutex wake_mutex;
  std::condition_variable show_wake, timer_wake;
  std::thread timer_thread;
  bool stopping = false;
  std::atomic<int> ticks_due{0};
  std::atomic<std::int64_t> frame_due{-1};

  std::atomic<bool> exit_requested{false};
  std::atomic<int> exit_code{0};
};

std::unique_ptr<Machine> g_machine = std::make_unique<Machine>(TimeKind::virtual_time);

Machine& m() { return *g_machine; }

std::int64_t real_now(const Machine& mc) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - mc.t0).count();
}

// Raises the pending flag and wakes the show's thread if it waits.
void raise_pending() {
  {
    std::lock_guard lock(m().wake_mutex);
    detail::g_pending.store(true, std::memory_order_relaxed);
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

void deliver_frame(std::int64_t frame) {
  Machine& mc = m();
  if (frame <= mc.delivered_frame) return;
  mc.delivered_frame = frame;
  if (mc.frame_hook) mc.frame_hook(frame, mc.vga);
}

void push_key_locked(Machine& mc, int key) { mc.keys.push_back(key & 0xFF); }

// Real time: sleeps until t_ns or until something is pending, whichever is first.
void real_wait_until(std::int64_t t_ns) {
  Machine& mc = m();
  std::unique_lock lock(mc.wake_mutex);
  mc.show_wake.wait_until(lock, mc.t0 + std::chrono::nanoseconds(t_ns),
                          [] { return detail::g_pending.load(std::memory_order_relaxed); });
}

// Lets the clock reach t_ns: virtual time jumps there, real time sleeps until then.
void wait_until(std::int64_t t_ns) {
  Machine& mc = m();
  if (mc.kind == TimeKind::virtual_time) {
    safe_point();
    advance_to(t_ns);
    safe_point();
    return;
  }
  for (;;) {
    safe_point();
    if (real_now(mc) >= t_ns) return;
    real_wait_until(t_ns);
  }
}

// When the next tick, frame and scripted key fall due, on the machine's clock.
struct Due {
  std::int64_t tick_ns, frame_ns, key_ns;
  std::int64_t next() const { return std::min({tick_ns, frame_ns, key_ns}); }
};

Due due(Machine& mc) {
  Due d{pit_to_ns(mc.next_tick_pit), mc.frame_hook ? frame_start_ns(mc.next_frame) : kNever, kNever};
  std::lock_guard keys(mc.key_mutex);
  if (!mc.scripted_keys.empty()) d.key_ns = mc.scripted_keys.begin()->first;
  return d;
}

void timer_thread_main() {
  Machine& mc = m();
  std::unique_lock lock(mc.wake_mutex);
  while (!mc.stopping) {
    const Due d = due(mc);
    mc.timer_wake.wait_until(lock, mc.t0 + std::chrono::nanoseconds(d.next()), [&] { return mc.stopping; });
    if (mc.stopping) break;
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
    if (now >= d.key_ns) {
      std::lock_guard keys(mc.key_mutex);
      while (!mc.scripted_keys.empty() && mc.scripted_keys.begin()->first <= now) {
        push_key_locked(mc, mc.scripted_keys.begin()->second);
        mc.scripted_keys.erase(mc.scripted_keys.begin());
      }
      raised = true;
    }
    if (raised) {
      detail::g_pending.store(true, std::memory_order_relaxed);
      mc.show_wake.notify_all();
    }
  }
}

// The status of 3DAh at time t: bit 3 vertical retrace, bit 0 display disabled (blanking).
std::uint8_t status_at(std::int64_t t) {
  const std::int64_t into = t - frame_start_ns(frame_at(t));
  const std::int64_t line = into * kFrameNsDen * 525 / kFrameNsNum;  // 0 = retrace start (line 490)
  std::uint8_t status = 0;
  if (into < kRetraceNs) status |= 0x08;
  if (line < 35 || line >= 515) status |= 0x01;  // lines 480-524 are not displayed
  return status;
}

// How long after the frame boundary scan line n (counted from retrace start) begins.
constexpr std::int64_t line_offset_ns(std::int64_t n) {
  return (n * kFrameNsNum + kFrameNsDen * 525 - 1) / (kFrameNsDen * 525);
}

// The first time after t at which a bit of the status changes: retrace end, the first
// displayed line, the first blank line, the next retrace start.
std::int64_t next_status_change(std::int64_t t) {
  const std::int64_t start = frame_start_ns(frame_at(t));
  for (const std::int64_t offset : {kRetraceNs, line_offset_ns(35), line_offset_ns(515)})
    if (t < start + offset) return start + offset;
  return frame_start_ns(frame_at(t) + 1);
}

}  // namespace

namespace detail {

std::atomic<bool> g_pending{false};
vga::Adapter* g_vga = &g_machine->vga;

std::uint8_t read_input_status() {
  Machine& mc = m();
  std::int64_t t = now_ns();
  // A poll that could see no change since the previous one waits for the change: a program's
  // retrace loop costs a wait, not a hot spin (and virtual time moves on instead of stalling).
  if (mc.last_status_read_ns >= 0) {
    const std::int64_t change = next_status_change(mc.last_status_read_ns);
    if (change > t) {
      wait_until(change);
      t = change;
    }
  }
  mc.last_status_read_ns = t;
  mc.vga.reset_attribute_flipflop();
  return status_at(t);
}

std::uint8_t peek_outside_window(std::uint32_t linear) {
  if (linear - 0xC0000u < 0x10000u) return bios::rom_image()[linear - 0xC0000u];
  return 0xFF;
}

void text_mode_set() {
  if (m().text_mode_hook) m().text_mode_hook();
}

void service_pending() {
  Machine& mc = m();
  g_pending.store(false, std::memory_order_relaxed);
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

void reset(TimeKind kind) {
  stop_real_time();
  g_machine = std::make_unique<Machine>(kind);
  detail::g_vga = &g_machine->vga;
  detail::g_pending.store(false);
}

TimeKind time_kind() { return m().kind; }
vga::Adapter& adapter() { return m().vga; }

std::int64_t now_ns() { return m().kind == TimeKind::virtual_time ? m().virtual_ns : real_now(m()); }

void set_tick_divisor(std::uint32_t divisor) { m().divisor.store(divisor == 0 ? 65536 : divisor); }
std::uint32_t tick_divisor() { return m().divisor.load(); }

void set_frame_hook(FrameHook hook) {
  Machine& mc = m();
  mc.frame_hook = std::move(hook);
  mc.next_frame = frame_at(now_ns());
  if (frame_start_ns(mc.next_frame) < now_ns()) ++mc.next_frame;
}

void set_text_mode_hook(std::function<void()> hook) { m().text_mode_hook = std::move(hook); }

void schedule_key(std::int64_t at_ns, int key) {
  {
    std::lock_guard lock(m().key_mutex);
    m().scripted_keys.emplace(at_ns, key);
  }
  m().timer_wake.notify_all();
}

void push_key(int key) {
  {
    std::lock_guard lock(m().key_mutex);
    push_key_locked(m(), key);
  }
  raise_pending();
}

void add_key_source() {
  std::lock_guard lock(m().key_mutex);
  ++m().key_sources;
}

void remove_key_source() {
  {
    std::lock_guard lock(m().key_mutex);
    --m().key_sources;
  }
  raise_pending();
}

void start_real_time() {
  Machine& mc = m();
  if (mc.kind != TimeKind::real || mc.timer_thread.joinable()) return;
  mc.stopping = false;
  mc.timer_thread = std::thread(timer_thread_main);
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

void request_exit(int code) {
  m().exit_code.store(code);
  m().exit_requested.store(true);
  raise_pending();
}

void advance_to(std::int64_t t_ns) {
  Machine& mc = m();
  for (;;) {
    const Due d = due(mc);
    const std::int64_t next = d.next();
    if (next > t_ns) break;
    mc.virtual_ns = std::max(mc.virtual_ns, next);
    // At one instant: the frame is latched first, then keys arrive, then the tick runs.
    if (next == d.frame_ns) {
      deliver_frame(mc.next_frame++);
    } else if (next == d.key_ns) {
      std::lock_guard lock(mc.key_mutex);
      push_key_locked(mc, mc.scripted_keys.begin()->second);
      mc.scripted_keys.erase(mc.scripted_keys.begin());
    } else {
      mc.next_tick_pit += mc.divisor.load();
      deliver_tick();
    }
  }
  mc.virtual_ns = std::max(mc.virtual_ns, t_ns);
}

// --- The services of pc/dos.h ---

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
    if (mc.kind == TimeKind::virtual_time) run_vector();
  }
  if (mc.kind == TimeKind::real) detail::service_pending();
}

void delay(unsigned ms) { wait_until(now_ns() + std::int64_t(ms) * 1000000); }

int kbhit() {
  safe_point();
  std::lock_guard lock(m().key_mutex);
  return m().keys.empty() ? 0 : 1;
}

int getch() {
  Machine& mc = m();
  for (;;) {
    safe_point();
    std::int64_t next_scripted = kNever;
    bool live = false;
    {
      std::lock_guard lock(mc.key_mutex);
      if (!mc.keys.empty()) {
        const int key = mc.keys.front();
        mc.keys.pop_front();
        return key;
      }
      if (!mc.scripted_keys.empty()) next_scripted = mc.scripted_keys.begin()->first;
      live = mc.key_sources > 0;
    }
    if (next_scripted != kNever) {
      wait_until(next_scripted);
    } else if (live) {
      // Wait for a live source; wake now and then to notice it going away.
      if (mc.kind == TimeKind::virtual_time) {
        std::unique_lock lock(mc.wake_mutex);
        mc.show_wake.wait_for(lock, std::chrono::milliseconds(50),
                              [] { return detail::g_pending.load(std::memory_order_relaxed); });
      } else {
        real_wait_until(now_ns() + 50000000);
      }
    } else {
      return -1;
    }
  }
}

int rand() {
  std::uint32_t& s = m().rand_state;
  s = s * 22695477u + 1u;
  return int((s >> 16) & 0x7FFF);
}

void srand(std::uint32_t seed) { m().rand_state = seed; }

std::int32_t atol(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  std::uint32_t v = 0;
  while (*s >= '0' && *s <= '9') v = v * 10u + std::uint32_t(*s++ - '0');
  return std::int32_t(negative ? 0u - v : v);
}

[[noreturn]] void exit(int code) { throw ExitRequest{code}; }

void textmode(int mode) {
  safe_point();
  detail::g_vga->set_text_mode(std::uint8_t(mode));
  detail::text_mode_set();
}

}  // namespace pc
