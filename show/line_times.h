// When the show's lines appear, on the show's clock when no key ends it: the seven intro lines
// three seconds apart from the first retrace, then one line every three seconds from the stage
// loop's start. The steps a seek in a live run lands on, and what the viewer's sign says of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr std::size_t kIntroLines = 7;

inline const std::vector<std::int64_t>& LineStartsNs() {
  static const std::vector<std::int64_t> starts = [] {
    std::vector<std::int64_t> t;
    for (std::size_t d = 0; d < kIntroLines; ++d) t.push_back(26700000 + 3000000000LL * std::int64_t(d));
    for (int d = 0; d < 127; ++d) t.push_back(24037800000 + 3000000000LL * d);
    return t;
  }();
  return starts;
}

// What the viewer's sign says of the line shown at t_ns: "line 42 of 127 - 2:06" for the stage
// loop's, "intro line 3 of 7 - 0:06" for the intro's, with the time the line appears.
inline std::string LineSign(std::int64_t t_ns) {
  const auto& starts = LineStartsNs();
  const auto at = std::upper_bound(starts.begin(), starts.end(), t_ns) - starts.begin() - 1;
  if (at < 0) return {};
  const std::size_t i = std::size_t(at);
  const long long seconds = starts[i] / 1000000000;
  char text[64];
  if (i < kIntroLines) {
    std::snprintf(text, sizeof text, "intro line %zu of %zu - %lld:%02lld", i + 1, kIntroLines, seconds / 60,
                  seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "line %zu of %zu - %lld:%02lld", i - kIntroLines + 1, starts.size() - kIntroLines,
                  seconds / 60, seconds % 60);
  }
  return text;
}
