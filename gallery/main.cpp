// The gallery's entry: its pages on the host, with the show's whole command line. The viewer's
// Page Down and Page Up land on the next and the previous page.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <glimo/app/session.h>

#include "gallery/gallery.h"

namespace {

const std::vector<std::int64_t>& PageStarts() {
  static const std::vector<std::int64_t> starts = [] {
    std::vector<std::int64_t> t;
    for (int k = 0; k < kPageCount; ++k) t.push_back(std::int64_t(PageStartMs(k)) * 1000000);
    return t;
  }();
  return starts;
}

// "page 5 of 39 - PutBall"
std::string PageSign(std::int64_t t_ns) {
  int k = 0;
  while (k + 1 < kPageCount && std::int64_t(PageStartMs(k + 1)) * 1000000 <= t_ns) ++k;
  char text[96];
  std::snprintf(text, sizeof text, "page %d of %d - %s", k + 1, kPageCount, kPages[k].name);
  return text;
}

const app::Program kGallery{
    .name = "glimo-gallery",
    .main = gallerymain,
    .summary = "Shows every routine of the drawing library on a page of its own: its name and call above what\n"
               "it draws. Pages change every few seconds; Page Down, Page Up, the arrows, Space, Home and End\n"
               "move between them, Escape or q ends.\n",
    .length_ns = std::int64_t(PageStartMs(kPageCount)) * 1000000,
    .steps_ns = PageStarts,
    .step_sign = PageSign,
};

}  // namespace

int main(int argc, char** argv) { return app::run(argc, argv, kGallery); }
