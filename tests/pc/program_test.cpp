// A program load: every registered reset runs and the machine powers on afresh; exit runs what
// was registered with atexit, the last first, and a load forgets it.
#include <gtest/gtest.h>

#include <string>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

int g_state = 7;  // a program global, 7 at load
const pc::ResetAtLoad kReset{[] { g_state = 7; }};

std::string g_exit_log;

TEST(ProgramLoad, PutsBackRegisteredStateAndTheMachine) {
  pc::load_program();
  g_state = 99;
  pc::rand();
  pc::set_tick_divisor(1000);
  pc::delay(100);
  pc::load_program(pc::TimeKind::real);
  EXPECT_EQ(g_state, 7);
  EXPECT_EQ(pc::time_kind(), pc::TimeKind::real);
  EXPECT_EQ(pc::tick_divisor(), pc::kDefaultTickDivisor);
  pc::load_program();
  EXPECT_EQ(pc::time_kind(), pc::TimeKind::virtual_time);
  EXPECT_EQ(pc::now_ns(), 0);
  pc::srand(1);
  const int first = pc::rand();
  pc::load_program();
  EXPECT_EQ(pc::rand(), first);
}

TEST(ProgramLoad, ExitRunsTheAtexitFunctionsLastFirstAndALoadForgetsThem) {
  pc::load_program();
  g_exit_log.clear();
  pc::atexit([] { g_exit_log += 'a'; });
  pc::atexit([] { g_exit_log += 'b'; });
  EXPECT_THROW(pc::exit(3), pc::ExitRequest);
  EXPECT_EQ(g_exit_log, "ba");
  EXPECT_THROW(pc::exit(3), pc::ExitRequest);  // each ran once
  EXPECT_EQ(g_exit_log, "ba");

  pc::atexit([] { g_exit_log += 'c'; });
  pc::load_program();
  EXPECT_THROW(pc::exit(0), pc::ExitRequest);
  EXPECT_EQ(g_exit_log, "ba");
}

}  // namespace
