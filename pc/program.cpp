// The registry of resets that a program load runs.
#include "pc/program.h"

#include <vector>

#include "pc/machine_state.h"

namespace pc {

namespace {

// Built on first use: registrars in other files run during static initialisation.
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> r;
  return r;
}

}  // namespace

ResetAtLoad::ResetAtLoad(void (*reset)()) { resets().push_back(reset); }

void load_program(TimeKind kind) {
  // The timer thread runs the program's handlers: it stops before anything they touch goes back.
  stop_real_time();
  for (void (*reset)() : resets()) reset();
  detail::power_on(kind);
}

}  // namespace pc
