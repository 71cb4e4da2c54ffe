// Loading a program: every piece of state of the program, the libraries it is linked with and
// the modelled PC goes back to its value at load, so a second run in the same process (a test,
// a benchmark iteration) starts exactly where the first one did.
//
// Each module that keeps state between calls puts it back itself, with a registrar beside that
// state:
//
//   const pc::ResetAtLoad kReset{[] { Count = 0; ... }};
//
// A module that is not linked in has nothing to reset, and none can be left out of a list.
#pragma once

#include "machine.h"

namespace pc {

// Runs every registered reset, then powers the machine on afresh (see pc/machine.h). Resets run
// in the order of registration, which between files is that of static initialisation, so none
// may rely on another; each may still use the machine as the program left it. The sound card
// and the data file resolver stay installed, and the live key sources (pc/machine.h) stay.
void load_program(TimeKind kind = TimeKind::virtual_time);

// Registers `reset` for every later load_program. For namespace-scope objects only.
class ResetAtLoad {
 public:
  explicit ResetAtLoad(void (*reset)());
};

}  // namespace pc
