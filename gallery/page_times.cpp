// The gallery's timetable: each page stays for its seconds unless a key moves the pages on.
#include "gallery/page_times.h"

#include <cstdio>

#include "gallery/pages.h"

std::int32_t PageStartMs(int k) {
  std::int32_t ms = 0;
  for (int j = 0; j < k && j < kPageCount; ++j) ms += 1000 * kPages[j].seconds;
  return ms;
}

const std::vector<std::int64_t>& PageStartsNs() {
  static const std::vector<std::int64_t> starts = [] {
    std::vector<std::int64_t> t;
    for (int k = 0; k < kPageCount; ++k) t.push_back(std::int64_t(PageStartMs(k)) * 1000000);
    return t;
  }();
  return starts;
}

std::string PageSign(std::int64_t t_ns) {
  int k = 0;
  while (k + 1 < kPageCount && std::int64_t(PageStartMs(k + 1)) * 1000000 <= t_ns) ++k;
  char text[96];
  std::snprintf(text, sizeof text, "page %d of %d - %s", k + 1, kPageCount, kPages[k].name);
  return text;
}
