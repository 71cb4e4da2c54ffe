// The machine's clock: ticks, frame boundaries, scripted keys, the retrace bit, in both kinds
// of time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

int g_ticks = 0;
void count_tick() { ++g_ticks; }

std::atomic<int> g_real_ticks{0};
void count_real_tick() { g_real_ticks.fetch_add(1); }

}  // namespace

TEST(VirtualClock, TicksFollowThePitRateAndTheDivisor) {
  pc::load_program();
  g_ticks = 0;
  pc::setvect(0x1C, count_tick);
  pc::delay(1000);  // 18.2 ticks a second: the 18th falls at 989 ms
  EXPECT_EQ(g_ticks, 18);
  EXPECT_EQ(pc::now_ns(), 1000000000);
  // At 6000 samples a second the kit's divisor is 198 * 329: ticks at 18.32 Hz.
  pc::set_tick_divisor(198 * 329);
  g_ticks = 0;
  pc::delay(10000);
  EXPECT_EQ(g_ticks, 183);
}

TEST(VirtualClock, DisabledTickWaitsForEnable) {
  pc::load_program();
  g_ticks = 0;
  pc::setvect(0x1C, count_tick);
  pc::disable();
  pc::delay(60);  // one tick falls due at 54.9 ms
  EXPECT_EQ(g_ticks, 0);
  pc::enable();
  EXPECT_EQ(g_ticks, 1);
}

TEST(VirtualClock, FramesAreDeliveredAtTheirBoundaries) {
  pc::load_program();
  std::vector<std::int64_t> at;
  pc::set_frame_hook([&](std::int64_t, const pc::vga::Adapter&) { at.push_back(pc::now_ns()); });
  pc::delay(50);
  ASSERT_EQ(at.size(), 3u);  // 0, 16.68 ms, 33.37 ms
  EXPECT_EQ(at[0], 0);
  EXPECT_EQ(at[1], pc::frame_start_ns(1));
  EXPECT_EQ(at[2], pc::frame_start_ns(2));
  EXPECT_EQ(pc::frame_start_ns(1007), 16800000000);  // 1007 frames in 16.8 s: 59.94 Hz
}

// The frame at a time is the last boundary at or before it, from the first frames to the
// largest whose start still fits the clock's 64 bits.
TEST(VirtualClock, FrameAtATimeIsTheLastBoundaryAtOrBeforeIt) {
  for (const std::int64_t n : {std::int64_t(1), std::int64_t(1007), std::int64_t(123456789), std::int64_t(549000000)}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(pc::frame_at(pc::frame_start_ns(n)), n);
    EXPECT_EQ(pc::frame_at(pc::frame_start_ns(n) - 1), n - 1);
    EXPECT_EQ(pc::frame_at(pc::frame_start_ns(n + 1) - 1), n);
  }
  EXPECT_EQ(pc::frame_at(0), 0);
}

TEST(VirtualClock, ScriptedKeyArrivesAtItsTime) {
  pc::load_program();
  pc::schedule_key(2500000000, 'k');
  pc::delay(2000);
  EXPECT_FALSE(pc::kbhit());
  pc::delay(1000);
  EXPECT_TRUE(pc::kbhit());
  EXPECT_EQ(pc::getch(), 'k');
  EXPECT_EQ(pc::getch_or_eof(), -1);  // nothing more can come
}

TEST(VirtualClock, GetchWaitsForTheNextScriptedKey) {
  pc::load_program();
  pc::schedule_key(7000000000, 'x');
  EXPECT_EQ(pc::getch(), 'x');
  EXPECT_EQ(pc::now_ns(), 7000000000);
}

TEST(VirtualClock, RetraceWaitEndsAtTheNextRetraceStart) {
  pc::load_program();
  pc::delay(5);
  while (pc::inportb(0x3DA) & 0x08) {
  }
  while (!(pc::inportb(0x3DA) & 0x08)) {
  }
  EXPECT_EQ(pc::now_ns(), pc::frame_start_ns(1));
  // The bit stays set for two scan lines, then clears.
  while (pc::inportb(0x3DA) & 0x08) {
  }
  EXPECT_GT(pc::now_ns(), pc::frame_start_ns(1) + 60000);
  EXPECT_LT(pc::now_ns(), pc::frame_start_ns(1) + 70000);
}

// Bit 0 (no picture being displayed) changes too, so a loop that waits on it ends: at the
// first displayed line, 35 lines after the retrace start, and at the first blank one, 480 later.
TEST(VirtualClock, DisplayEnableWaitsEnd) {
  pc::load_program();
  pc::delay(5);  // in the displayed lines of frame 0
  while (!(pc::inportb(0x3DA) & 0x01)) {
  }
  const std::int64_t line_ns = pc::frame_start_ns(1) / 525;
  EXPECT_NEAR(double(pc::now_ns()), double(pc::frame_start_ns(1) - 10 * line_ns), 100.0);
  while (pc::inportb(0x3DA) & 0x01) {
  }
  EXPECT_NEAR(double(pc::now_ns()), double(pc::frame_start_ns(1) + 35 * line_ns), 100.0);
}

// A read of the status port takes about a microsecond, as on the ISA bus; only a loop that
// keeps reading it waits for the beam.
TEST(VirtualClock, StatusReadsCostAMicrosecondUntilTheyPoll) {
  pc::load_program();
  pc::delay(5);
  const std::int64_t t0 = pc::now_ns();
  pc::inportb(0x3DA);  // as a flip-flop reset does
  EXPECT_EQ(pc::now_ns() - t0, 1000);
  pc::inportb(0x3DA);
  EXPECT_EQ(pc::now_ns() - t0, 2000);
  // Nothing else on the bus costs time.
  pc::outportb(0x3C4, 0x02);
  pc::inportb(0x3C5);
  EXPECT_EQ(pc::now_ns() - t0, 2000);
  // Sixteen reads that saw the same status make a poll: the next read waits for the change.
  for (int i = 2; i < 17; ++i) pc::inportb(0x3DA);
  EXPECT_EQ(pc::now_ns() - t0, 17000);
  const std::int64_t line_ns = pc::frame_start_ns(1) / 525;
  pc::inportb(0x3DA);
  EXPECT_NEAR(double(pc::now_ns()), double(pc::frame_start_ns(1) - 10 * line_ns), 100.0);

  // Reads that reset the flip-flop for attribute writes are no poll, however many in a row.
  const std::int64_t t1 = pc::now_ns();
  for (int i = 0; i < 40; ++i) {
    pc::inportb(0x3DA);
    pc::outportb(0x3C0, 0x32);
    pc::outportb(0x3C0, 0x0F);
  }
  EXPECT_EQ(pc::now_ns() - t1, 40000);
}

TEST(VirtualClock, ExitRequestUnwindsAtTheNextAccess) {
  pc::load_program();
  pc::request_exit(130);
  try {
    pc::outportb(0x3C8, 0);
    FAIL() << "no exit";
  } catch (const pc::ExitRequest& e) {
    EXPECT_EQ(e.code, 130);
  }
}

TEST(Runtime, RandFollowsTheDocumentedGenerator) {
  pc::load_program();
  std::uint32_t state = 1;
  for (int i = 0; i < 1000; ++i) {
    state = state * 22695477u + 1u;
    ASSERT_EQ(pc::rand(), int((state >> 16) & 0x7FFF));
  }
}

TEST(Runtime, AtolTakesLeadingDigitsAndWraps) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {{"6000", 6000}, {"  -12x", -12}, {"+7", 7}, {"abc", 0}, {"", 0}, {"70000", 70000},
               {"4294967297", 1}};
  for (const auto& c : cases) EXPECT_EQ(pc::atol(c.text), c.value) << c.text;
  EXPECT_EQ(std::int16_t(pc::atol("70000")), 4464);
}

TEST(RealClock, TicksRunDuringDelayAndWhileDrawing) {
  pc::load_program(pc::TimeKind::real);
  g_real_ticks = 0;
  pc::setvect(0x1C, count_real_tick);
  pc::start_real_time();
  pc::delay(300);  // about 5 ticks
  const int during_delay = g_real_ticks.load();
  EXPECT_GE(during_delay, 3);
  // A busy main flow still takes its ticks at its port accesses.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < until) pc::outportb(0x3C8, 1);
  EXPECT_GT(g_real_ticks.load(), during_delay);
  pc::stop_real_time();
  pc::load_program();
}

// A held clock stands still: a delay does not end while it is held, no tick runs, and the
// machine's time goes on from where it stood.
TEST(RealClock, HeldClockStandsStill) {
  pc::load_program(pc::TimeKind::real);
  g_real_ticks = 0;
  pc::setvect(0x1C, count_real_tick);
  pc::start_real_time();
  std::atomic<int> ticks_when_held{-1};
  std::atomic<std::int64_t> held_at_ns{-1};
  std::thread viewer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pc::hold_clock(true);
    held_at_ns = pc::now_ns();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a tick under way lands
    ticks_when_held = g_real_ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_EQ(g_real_ticks.load(), ticks_when_held.load());  // 6 ticks' worth, none ran
    EXPECT_EQ(pc::now_ns(), held_at_ns.load());
    EXPECT_TRUE(pc::clock_held());
    pc::hold_clock(false);
  });
  const auto wall0 = std::chrono::steady_clock::now();
  pc::delay(300);
  const double wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
  viewer.join();
  EXPECT_GE(wall_ms, 300 + 400);  // the delay's own time plus the time held
  EXPECT_GE(pc::now_ns(), 300000000);
  EXPECT_LT(pc::now_ns(), std::int64_t(wall_ms * 1e6) - 300000000);
  EXPECT_FALSE(pc::clock_held());
  pc::stop_real_time();
  pc::load_program();
}

TEST(RealClock, RetraceWaitSleepsInsteadOfSpinning) {
  pc::load_program(pc::TimeKind::real);
  const std::clock_t cpu0 = std::clock();
  for (int frame = 0; frame < 30; ++frame) {
    while (pc::inportb(0x3DA) & 0x08) {
    }
    while (!(pc::inportb(0x3DA) & 0x08)) {
    }
  }
  const double cpu_s = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
  EXPECT_GT(pc::now_ns(), 450000000);  // 30 frames take about half a second
  EXPECT_LT(cpu_s, 0.2);              // nearly all of it asleep
  pc::load_program();
}

namespace {

// What a short run delivers, in order: 't' for a tick, 'f' for a frame, with the clock's time.
struct Delivery {
  char what;
  std::int64_t at_ns;
  std::int64_t wall_ns;
  bool operator==(const Delivery& o) const { return what == o.what && at_ns == o.at_ns; }
};
std::vector<Delivery>* g_log = nullptr;
std::chrono::steady_clock::time_point g_wall0;
std::int64_t wall_since_start() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - g_wall0).count();
}
void log_tick() { g_log->push_back({'t', pc::now_ns(), wall_since_start()}); }

std::vector<Delivery> record_run(pc::TimeKind kind) {
  std::vector<Delivery> log;
  g_log = &log;
  g_wall0 = std::chrono::steady_clock::now();  // no later than the machine's own start
  pc::load_program(kind);
  pc::setvect(0x1C, log_tick);
  pc::set_frame_hook([&](std::int64_t, const pc::vga::Adapter&) { log.push_back({'f', pc::now_ns(), wall_since_start()}); });
  pc::delay(150);
  while (!(pc::inportb(0x3DA) & 0x08)) {
  }
  log.push_back({'e', pc::now_ns(), wall_since_start()});
  pc::load_program();
  g_log = nullptr;
  return log;
}

}  // namespace

TEST(PacedClock, DeliversWhatVirtualTimeDeliversNeverBeforeTheWallClock) {
  const std::vector<Delivery> paced = record_run(pc::TimeKind::paced);
  EXPECT_EQ(paced, record_run(pc::TimeKind::virtual_time));
  ASSERT_GE(paced.size(), 12u);  // 10 frames, 2 ticks, the end
  for (const Delivery& d : paced) EXPECT_GE(d.wall_ns, d.at_ns) << d.what << " at " << d.at_ns;
}

TEST(PacedClock, LiveKeyIsTakenAtTheFrameBoundaryItArrivesAt) {
  pc::load_program(pc::TimeKind::paced);
  pc::add_key_source();
  pc::set_frame_hook([](std::int64_t frame, const pc::vga::Adapter&) {
    if (frame == 3) pc::push_key('h');
  });
  EXPECT_EQ(pc::getch(), 'h');
  EXPECT_EQ(pc::now_ns(), pc::frame_start_ns(3));
  pc::remove_key_source();
  pc::load_program();
}

// Virtual time: while a live source may still send a key, getch waits for it with the clock
// standing still (a scripted key is not jumped to), handing the wait to the host's hook; once
// the source has gone, the scripted key comes at its time.
TEST(VirtualClock, GetchWaitsForALiveSourceWithTheClockStill) {
  pc::load_program(pc::TimeKind::virtual_time);
  pc::schedule_key(30000000000, ' ');
  pc::add_key_source();
  int waits = 0;
  pc::set_key_wait_hook([&] {
    if (++waits == 3) pc::push_key('h');
  });
  EXPECT_EQ(pc::getch(), 'h');
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(pc::now_ns(), 0);

  std::thread source_ends([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pc::remove_key_source();
  });
  EXPECT_EQ(pc::getch(), ' ');
  source_ends.join();
  EXPECT_EQ(pc::now_ns(), 30000000000);
  pc::load_program();
}

// A replay of a live run: the key a live source gave the wait then is given again at its time
// and taken by the same wait, live sources or not; a scripted key still is not waited for. A
// live key that comes in virtual time is known by the time the show took it at.
TEST(VirtualClock, AReplayedKeyIsTakenByTheWaitItAnswered) {
  pc::load_program(pc::TimeKind::virtual_time);
  pc::add_key_source();
  pc::schedule_key(20000000000, ' ');
  pc::replay_key(5000000, 'h');
  EXPECT_EQ(pc::getch(), 'h');
  EXPECT_EQ(pc::now_ns(), 5000000);

  pc::delay(1000);
  pc::set_key_wait_hook([] { pc::push_key('a'); });
  EXPECT_EQ(pc::getch(), 'a');
  EXPECT_EQ(pc::now_ns(), 1005000000);
  const auto live = pc::live_keys();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0], (std::pair<std::int64_t, int>{1005000000, 'a'}));
  pc::set_key_wait_hook(nullptr);
  pc::remove_key_source();
  pc::load_program();
}

// Real time: while getch waits for a live key the clock stands still, as in virtual time, so
// the show's timetable does not depend on how long the key took; the key is known by that
// time, and the clock goes on from it. A pause over the wait lets go of neither.
TEST(RealClock, GetchWaitsForALiveKeyWithTheClockStill) {
  pc::load_program(pc::TimeKind::real);
  pc::start_real_time();
  pc::add_key_source();
  pc::delay(50);
  std::atomic<std::int64_t> waiting_at{-1};
  std::thread source([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    waiting_at = pc::now_ns();
    pc::hold_clock(true);
    pc::hold_clock(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(pc::now_ns(), waiting_at.load());
    pc::push_key('a');
  });
  EXPECT_EQ(pc::getch(), 'a');
  source.join();
  const std::int64_t after = pc::now_ns();
  EXPECT_GE(after, waiting_at.load());
  EXPECT_LT(after, waiting_at.load() + 100000000);  // not the 300 ms waited
  ASSERT_EQ(pc::live_keys().size(), 1u);
  EXPECT_EQ(pc::live_keys()[0].first, waiting_at.load());
  EXPECT_FALSE(pc::clock_held());
  pc::remove_key_source();
  pc::stop_real_time();
  pc::load_program();
}
