// Where a seek of a number of steps lands, for a program's steps or the show's lines
// (show/line_times.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "show/line_times.h"

namespace app {

// Where a seek of `steps` from the step shown at t_ns lands, for steps beginning at `starts` (a
// tenth of a second after that step begins; before the first counts as the first); -1 past the
// last step.
inline std::int64_t steps_to_seek(const std::vector<std::int64_t>& starts, std::int64_t t_ns, int steps) {
  const auto shown = std::upper_bound(starts.begin(), starts.end(), t_ns) - starts.begin() - 1;
  const auto target = std::max<std::ptrdiff_t>(shown + steps, 0);
  if (target >= std::ptrdiff_t(starts.size())) return -1;
  return starts[std::size_t(target)] + 100000000;
}

// The same for the show's lines.
inline std::int64_t line_to_seek(std::int64_t t_ns, int lines) { return steps_to_seek(LineStartsNs(), t_ns, lines); }

}  // namespace app
