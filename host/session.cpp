/*
 * Runs the show on a freshly reset virtual clock, turning pc::ExitRequest into an exit code.
 */
#include "host/session.h"

#include "pc/dos.h"
#include "pc/machine.h"
#include "show/showmain.h"

namespace host {

int run(int argc, char** argv) {
  pc::reset(pc::TimeKind::virtual_time);
  try {
    showmain(argc, argv);
  } catch (const pc::ExitRequest& e) {
    return e.code;
  }
}

}  // namespace host
