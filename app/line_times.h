// When the show's lines appear, for seeking in a live run: the seven intro lines three seconds
// apart from the first retrace, then one line every three seconds from the stage loop's start
// (times on the show's clock when no key ends it).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

inline const std::vector<std::int64_t>& line_starts_ns() {
  static const std::vector<std::int64_t> starts = [] {
    std::vector<std::int64_t> t;
    for (int d = 0; d < 7; ++d) t.push_back(26700000 + 3000000000LL * d);
    for (int d = 0; d < 127; ++d) t.push_back(24037800000 + 3000000000LL * d);
    return t;
  }();
  return starts;
}

// Where a seek of `lines` lines from the line shown at t_ns lands (a tenth of a second after
// that line appears; before the first line counts as the first); -1 past the last line.
inline std::int64_t line_to_seek(std::int64_t t_ns, int lines) {
  const auto& starts = line_starts_ns();
  const auto shown = std::upper_bound(starts.begin(), starts.end(), t_ns) - starts.begin() - 1;
  const auto target = std::max<std::ptrdiff_t>(shown + lines, 0);
  if (target >= std::ptrdiff_t(starts.size())) return -1;
  return starts[std::size_t(target)] + 100000000;
}

}  // namespace app
