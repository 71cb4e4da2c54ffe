// Where the viewer's seeks land in a program, and what its sign says.
#include "app/program.h"

#include <cstdio>

#include "app/seek_steps.h"

namespace app {

std::int64_t seek_target(const Program& p, std::int64_t t_ns, int steps) {
  return p.steps_ns ? steps_to_seek(p.steps_ns(), t_ns, steps) : line_to_seek(t_ns, steps);
}

std::string step_sign(const Program& p, std::int64_t t_ns) { return p.step_sign ? p.step_sign(t_ns) : LineSign(t_ns); }

std::string moment_link(const Program& p, std::int64_t t_ns) {
  if (!p.steps_ns) {
    const auto& starts = LineStartsNs();
    // A seek lands a tenth of a second after its line begins, and the match is exact: a line
    // starting at 2 s is named only for 2.1 s. Numbers count from 1 after the first kIntroLines
    // entries.
    for (std::size_t i = kIntroLines; i < starts.size(); ++i)
      if (line_to_seek(starts[i], 0) == t_ns) return "line=" + std::to_string(i - kIntroLines + 1);
  }
  // Rounded to the millisecond: 2100000000 gives "t=2.100".
  char text[32];
  std::snprintf(text, sizeof text, "t=%.3f", double(t_ns) / 1e9);
  return text;
}

}  // namespace app
