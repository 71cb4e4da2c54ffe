// The one modelled PC and its clock, as the host drives it.
//
// Time has two kinds. Virtual time is single-threaded: it moves only when the program waits
// (delay, a poll of the retrace bit, getch), and on the way every tick, frame and scripted key
// that falls due is delivered in time order, so a run is exactly repeatable. Real time follows
// the host's steady clock: a timer thread raises a pending flag when a tick or frame is due and
// the show's thread delivers it at its next port access, memory access or wait ("safe point"),
// so a tick never splits one access and the adapter needs no lock. Paced time is virtual time
// held back by the wall clock: before each tick, frame or key falls due, the show's thread
// sleeps until the host's steady clock has reached it, then delivers it exactly as virtual time
// does. It needs no timer thread (a browser page runs the show so, sleeping by yielding to the
// page), and a run with the same keys at the same instants gives the same frames as --fast.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "dos.h"
#include "vga.h"

namespace pc {

enum class TimeKind { real, virtual_time, paced };

// Programmable interval timer input clock and the standard tick divisor.
inline constexpr std::int64_t kPitHz = 1193182;
inline constexpr std::uint32_t kDefaultTickDivisor = 65536;
// One frame of the 525-line timing: 800 dots x 525 lines at 25.175 MHz, in nanoseconds as the
// exact fraction 16800000000 / 1007.
inline constexpr std::int64_t kFrameNsNum = 16800000000;
inline constexpr std::int64_t kFrameNsDen = 1007;
inline std::int64_t frame_start_ns(std::int64_t frame) { return frame * kFrameNsNum / kFrameNsDen; }
// The frame whose boundary is the last one at or before t.
// The first guess is t * den / num, worked out for the whole multiples of num in t and for the
// rest apart, so that no product leaves 64 bits.
inline std::int64_t frame_at(std::int64_t t_ns) {
  std::int64_t n = t_ns / kFrameNsNum * kFrameNsDen + t_ns % kFrameNsNum * kFrameNsDen / kFrameNsNum;
  while (frame_start_ns(n + 1) <= t_ns) ++n;
  while (n > 0 && frame_start_ns(n) > t_ns) --n;
  return n;
}

// Called at every frame boundary (the start of vertical retrace, when the display start is
// latched) on the show's thread, at a safe point, with the adapter as it stands.
using FrameHook = std::function<void(std::int64_t frame, const vga::Adapter& adapter)>;

// The machine is powered on afresh by pc::load_program (pc/program.h): power-on adapter, clock
// at 0, no vector hooked, empty keyboard, rand state 1, nothing registered with atexit.
TimeKind time_kind();
vga::Adapter& adapter();

// Nanoseconds since power-on (the program load) on the machine's clock.
std::int64_t now_ns();

// The tick rate: ticks every `divisor` PIT clocks from the next tick on (the music kit slows or
// speeds it; the default is 65536, about 18.2 Hz).
void set_tick_divisor(std::uint32_t divisor);
std::uint32_t tick_divisor();

void set_frame_hook(FrameHook hook);
// Called on the show's thread when the video BIOS sets a text mode, before the call returns:
// text the program prints next lands where the picture was, so a host that shows the picture
// there (the terminal) takes it down first.
void set_text_mode_hook(std::function<void()> hook);
// A key press arriving at `at_ns` on the machine's clock.
void schedule_key(std::int64_t at_ns, int key);
// A key from a live source (window, terminal); any thread.
void push_key(int key);
// A key a live source gave a run before, at its time on that run's clock: what a replay of the
// run gives again. Unlike a scripted key, getch waits for it while live sources may send keys,
// as it waited for the key then.
void replay_key(std::int64_t at_ns, int key);
// The keys push_key has brought since power-on, each with the time it arrived on the machine's
// clock: what a replay of the run gives again. One that came while the clock was virtual has
// the time getch took it at, or -1 if no getch has taken a key since.
std::vector<std::pair<std::int64_t, int>> live_keys();
// Live sources that may still send keys: while there are any, getch waits for them with the
// clock standing still, in real time as in virtual time (a scripted key is for the show, not for
// the wait): a key given on a pipe is taken at the same instant on every run, and the show's
// timetable is the same however long a key took to come.
void add_key_source();
void remove_key_source();
// Virtual time: called on the show's thread every few milliseconds while getch waits for a
// live source, where no frame boundary comes to let the host handle its window.
void set_key_wait_hook(std::function<void()> hook);
// Virtual time: how long a program may poll kbhit with no key that can come and no end set
// before the poll ends it (NoKeyCanCome, pc/dos.h): an hour of the machine's clock, far beyond
// any program that ends by itself, and a moment of the host's when the run records nothing.
inline constexpr std::int64_t kKeyPollLimitNs = 3600 * std::int64_t(1000000000);

// The run ends at t_ns of the machine's clock (negative: no end of its own): the program is
// stopped there as by request_exit(0), its clock standing at t_ns; a frame boundary at t_ns
// is past the end. Given after each load_program, which clears it.
void end_at(std::int64_t t_ns);

// Real time: start and stop the timer thread. Stop before destroying anything a hook uses.
void start_real_time();
void stop_real_time();

// Virtual time turns real: from now on the clock follows the host's, going on from where it
// stands, and the timer thread starts. For a run that starts part-way through the show: the
// part before runs in virtual time, then the show goes on live. On the show's thread (from the
// frame hook, say); a wait under way goes on in real time.
void go_real_time();

// The same for paced time (a page's run from part-way through): the clock follows the wall
// clock from where it stands.
void go_paced();

// Real and paced time: holds the machine's clock (true) or lets it run on from where it stood
// (false).
// While it is held no tick, frame or scripted key falls due and the show's thread waits at its
// next safe point, so the picture, the tick effects and the show's timing all stand still. A
// wait of getch's for a live key holds it too, apart from this.
// Any thread.
void hold_clock(bool held);
bool clock_held();

// Ends the program from outside the show (window closed, Ctrl-C): the show's thread raises
// ExitRequest{code} at its next safe point. Any thread; not from a signal handler.
void request_exit(int code);

// Virtual and paced time: run the clock forward to `t_ns`, delivering everything on the way.
void advance_to(std::int64_t t_ns);

}  // namespace pc
