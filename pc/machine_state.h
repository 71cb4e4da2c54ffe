// Inside the modelled PC: the one machine's state and the helpers its parts share. Only the
// files of pc/ that make up the machine (clock, interrupts, retrace timing, keyboard, runtime)
// include this; everyone else goes through pc/machine.h and pc/dos.h.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "pc/bios.h"
#include "pc/bus.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/vga.h"

namespace pc::detail {

using SteadyClock = std::chrono::steady_clock;
inline constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
inline constexpr int kReplayedKey = 0x100;  // beside a scripted key's byte
// Why a real clock is held: the host's pause, which stops the show's thread at its next safe
// point; getch waiting for a live key, which waits by itself.
inline constexpr int kPauseHold = 1;
inline constexpr int kKeyWaitHold = 2;

inline void bios_user_timer_hook() {}  // the BIOS's own 1Ch handler: a bare IRET

struct Machine {
  // One adapter (g_vga) for every machine, powered on with each.
  explicit Machine(TimeKind k) : kind(k), t0(SteadyClock::now()) { g_vga.power_on(); }

  std::atomic<TimeKind> kind;  // virtual time may turn real once (go_real_time)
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
  // Keys given at a time of the clock; kReplayedKey marks one a live source gave a run before.
  std::multimap<std::int64_t, int> scripted_keys;
  int key_sources = 0;
  std::function<void()> key_wait_hook;  // virtual time, while getch waits for a live source
  std::vector<std::pair<std::int64_t, int>> live_keys;  // what push_key brought, and when

  bios::VideoData bios_video;

  // The runtime.
  std::uint32_t rand_state = 1;
  std::vector<void (*)()> exit_functions;

  // Input status 1: what the last read returned, and how many reads in a row returned it.
  std::uint8_t last_status = 0xFF;
  int unchanged_status_reads = 0;
  std::uint32_t attribute_writes_seen = 0;  // the adapter's count at the last status read

  // Real time. While the clock is held, held_ns is where it stands (else -1); lost_ns is the
  // steady-clock time it has been held in all, so the machine's time is steady - t0 - lost.
  // `holds` says why (kPauseHold, kKeyWaitHold), under wake_mutex.
  std::atomic<std::int64_t> held_ns{-1};
  int holds = 0;
  std::atomic<std::int64_t> lost_ns{0};
  std::mutex wake_mutex;
  std::condition_variable show_wake, timer_wake;
  std::thread timer_thread;
  bool stopping = false;
  std::atomic<int> ticks_due{0};
  std::atomic<std::int64_t> frame_due{-1};

  std::atomic<bool> exit_requested{false};
  std::atomic<int> exit_code{0};
  std::atomic<std::int64_t> end_ns{kNever};  // where the run ends (end_at), until it has
};

extern std::unique_ptr<Machine> g_machine;
inline Machine& m() { return *g_machine; }

// Threads outside the show's (a terminal's key reader, the signal watcher) reach the machine
// through the calls that say "any thread"; each holds this shared while it does, and a
// power-on takes it alone to put the new machine in place of the old.
extern std::shared_mutex g_machine_swap;
using OutsideAccess = std::shared_lock<std::shared_mutex>;

// A fresh machine of the given kind in place of the old one (whose timer thread has stopped).
void power_on(TimeKind kind);

// --- Clock (pc/clock.cpp) ---
std::int64_t real_now(const Machine& mc);
// Steady-clock time since t0, held time included.
std::int64_t steady_since_t0(const Machine& mc);
// The steady-clock moment at which the machine's clock reads t_ns, if it is not held before.
SteadyClock::time_point steady_at(const Machine& mc, std::int64_t t_ns);
// Lets the clock reach t_ns: virtual time jumps there, real time sleeps until then.
void wait_until(std::int64_t t_ns);
// Real time: sleeps until t_ns or until something is pending, whichever is first.
void real_wait_until(std::int64_t t_ns);
// Virtual and paced time: the clock moves only when the show waits.
inline bool clock_virtual(const Machine& mc) { return mc.kind != TimeKind::real; }
// Paced time: sleeps until the wall clock has reached t_ns; nothing in the other kinds.
void pace_to(const Machine& mc, std::int64_t t_ns);
// Real time: holds the clock for `reason` (true) or lets go of it (false); the clock stands
// still while any reason holds it. Takes wake_mutex.
void set_hold(Machine& mc, int reason, bool held);
// Hands a frame boundary to the frame hook, once per frame.
void deliver_frame(std::int64_t frame);

// --- Interrupts (pc/interrupts.cpp) ---
// Raises the pending flag and wakes the show's thread if it waits.
void raise_pending();
// Something (a tick, a frame, a key, an end) waits to be delivered: what the show's thread
// sleeps on. g_pending, the bus's own flag, is also held up while a port observer is installed.
extern std::atomic<bool> g_wake;
void run_vector();
// A tick: runs the 1Ch vector, or holds the tick while interrupts are off.
void deliver_tick();

// --- Keyboard (pc/keyboard_buffer.cpp) ---
// With key_mutex held.
void push_key_locked(Machine& mc, int key);

}  // namespace pc::detail
