// Paced time's wait: the show's thread sleeps until the wall clock reaches the next thing due.
// In a browser page the sleep hands the page its event loop back (input, sound, painting).
#include "pc/machine_state.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace pc::detail {

void pace_to(const Machine& mc, std::int64_t t_ns) {
  if (mc.kind != TimeKind::paced) return;
  for (std::int64_t ahead = t_ns - real_now(mc); ahead > 0; ahead = t_ns - real_now(mc)) {
#ifdef __EMSCRIPTEN__
    emscripten_sleep(unsigned((ahead + 999999) / 1000000));
#else
    std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
#endif
  }
}

}  // namespace pc::detail
