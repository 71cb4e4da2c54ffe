// How a run ends on the machine's clock: at the end the host set (end_at), and when the program
// waits for a key that nothing can send.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

constexpr std::int64_t kSecond = 1000000000;

// What a call did: returned (its value), or ended the program (how, and the clock then).
struct Outcome {
  std::string how;  // "returned", "exit", "no key in getch", "no key polling"
  int value = 0;
  std::int64_t at_ns = 0;  // -1: any time
  bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << o.how << " " << o.value << " at " << o.at_ns;
}

Outcome outcome(const std::function<int()>& call) {
  try {
    const int v = call();
    return {"returned", v, pc::now_ns()};
  } catch (const pc::ExitRequest& e) {
    return {"exit", e.code, pc::now_ns()};
  } catch (const pc::NoKeyCanCome& e) {
    return {e.polling ? "no key polling" : "no key in getch", 0, e.at_ns};
  }
}

// A poll loop as a program writes it: kbhit, then a pause, until a key waits.
int poll_for_a_key() {
  while (!pc::kbhit()) pc::delay(10);
  return pc::getch();
}

}  // namespace

TEST(RunEnd, StopsTheClockAtTheEndAndNoFrameThereIsDelivered) {
  pc::load_program();
  std::vector<std::int64_t> frames;
  pc::set_frame_hook([&](std::int64_t frame, const pc::vga::Adapter&) { frames.push_back(frame); });
  const std::int64_t end = pc::frame_start_ns(30);
  pc::end_at(end);
  EXPECT_EQ(outcome([] {
              pc::delay(5000);
              return 0;
            }),
            (Outcome{"exit", 0, end}));
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), 29);
  // A load clears the end.
  pc::load_program();
  pc::delay(5000);
  EXPECT_EQ(pc::now_ns(), 5 * kSecond);
}

// Every way a wait for a key ends when no key may come, in virtual time unless it says so.
TEST(KeyWait, AWaitNoKeyCanAnswerEnds) {
  const std::int64_t limit = pc::kKeyPollLimitNs;
  const struct Case {
    const char* what;
    std::function<void()> setup;
    std::function<int()> call;
    Outcome expected;
  } cases[] = {
      {"getch with nothing to come ends at once", [] {}, [] { return pc::getch(); }, {"no key in getch", 0, 0}},
      {"getch_or_eof says so instead", [] {}, [] { return pc::getch_or_eof(); }, {"returned", -1, 0}},
      {"getch in real time ends at once too", [] { pc::load_program(pc::TimeKind::real); },
       [] { return pc::getch(); }, {"no key in getch", 0, -1}},
      {"getch waits for the run's end when there is one", [] { pc::end_at(2 * kSecond); },
       [] { return pc::getch(); }, {"exit", 0, 2 * kSecond}},
      {"getch takes the scripted key", [] { pc::schedule_key(3 * kSecond, 'k'); }, [] { return pc::getch(); },
       {"returned", 'k', 3 * kSecond}},
      {"a poll loop runs to the limit, then ends", [] {}, poll_for_a_key, {"no key polling", 0, limit}},
      {"a poll loop ends at the run's end instead", [] { pc::end_at(limit + 7 * kSecond); }, poll_for_a_key,
       {"exit", 0, limit + 7 * kSecond}},
      {"a key scripted past the limit is waited for", [] { pc::schedule_key(limit + kSecond, 'q'); },
       poll_for_a_key, {"returned", 'q', limit + kSecond}},
      {"kbhit says no key before the limit", [] {},
       [] {
         pc::delay(unsigned(pc::kKeyPollLimitNs / 1000000 - 1));
         return pc::kbhit();
       },
       {"returned", 0, limit - 1000000}},
      {"kbhit past the limit ends", [] {},
       [] {
         pc::delay(unsigned(pc::kKeyPollLimitNs / 1000000 + 1000));
         return pc::kbhit();
       },
       {"no key polling", 0, limit + kSecond}},
      // Last: a live source stays from one load to the next.
      {"with a live source that may still send one, kbhit goes on saying no", [] { pc::add_key_source(); },
       [] {
         pc::delay(unsigned(pc::kKeyPollLimitNs / 1000000 + 1000));
         return pc::kbhit();
       },
       {"returned", 0, limit + kSecond}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::load_program();
    c.setup();
    Outcome got = outcome(c.call);
    if (c.expected.at_ns < 0) got.at_ns = -1;  // real time: whenever it was
    EXPECT_EQ(got, c.expected);
  }
  pc::remove_key_source();
  pc::load_program();
}

// In real time the end comes from the timer thread, and wakes a wait under way.
TEST(RealClock, RunEndsAtItsTimeInAWait) {
  pc::load_program(pc::TimeKind::real);
  pc::end_at(kSecond / 20);
  pc::start_real_time();
  const Outcome o = outcome([] {
    pc::delay(10000);
    return 0;
  });
  pc::stop_real_time();
  EXPECT_EQ(o.how, "exit");
  EXPECT_EQ(o.value, 0);
  EXPECT_GE(o.at_ns, kSecond / 20);
  EXPECT_LT(o.at_ns, 5 * kSecond);
  pc::load_program();
}
