// Paced time's wait: the show's thread sleeps until the wall clock reaches the next thing due.
// In a browser page the sleep hands the page its event loop back (input, sound, painting).
#include "pc/machine_state.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace pc::detail {

void pace_to(const Machine& mc, std::int64_t t_ns) {
  if (mc.kind != TimeKind::paced) return;
#ifdef __EMSCRIPTEN__
  // The page's timers count whole milliseconds (and wait at least that): a lead of less is not
  // waited out, so a run of port reads a microsecond apart does not sleep at each.
  for (std::int64_t ahead = t_ns - real_now(mc); ahead >= 1000000; ahead = t_ns - real_now(mc))
    emscripten_sleep(unsigned(ahead / 1000000));
#else
  for (std::int64_t ahead = t_ns - real_now(mc); ahead > 0; ahead = t_ns - real_now(mc))
    std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
#endif
}

}  // namespace pc::detail
