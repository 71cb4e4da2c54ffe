// The gallery's dots of a fixed colour for the page's test (tests/web/gallery.test.mjs), as JSON:
// per dot the page, the time to look (a third of a second before the page's end), the dot of
// the 640 x 480 picture and its colour as 0xRRGGBB.
#include <cstdio>
#include <string>
#include <vector>

#include "gallery/page_times.h"
#include "gallery/pages.h"
#include "gallery/palette.h"
#include "page_dots.h"

int main() {
  std::vector<unsigned char> sunset(768);
  if (std::FILE* f = std::fopen(GLIMO_BUILD_DIR "/sunset.pal", "rb")) {
    if (std::fread(sunset.data(), 1, sunset.size(), f) != sunset.size()) return 66;
    std::fclose(f);
  } else {
    return 66;
  }
  auto widen = [](unsigned v) { return (v << 2) | (v >> 4); };
  std::printf("[");
  const char* comma = "";
  for (int k = 0; k < kPageCount; ++k)
    for (const gallery_test::Dot& d : gallery_test::kDots) {
      if (std::string(d.page) != kPages[k].name || d.lo != d.hi) continue;
      const int entry = d.shown < 0 ? d.lo : d.shown;
      const unsigned char* c = d.pal == gallery_test::Pal::sunset ? &sunset[std::size_t(3 * entry)] : &GalleryPal[std::size_t(3 * entry)];
      const unsigned rgb = widen(c[0]) << 16 | widen(c[1]) << 8 | widen(c[2]);
      const int line = kPages[k].mode == PageMode::rows480 ? d.y : 2 * d.y;
      std::printf("%s\n{\"page\": %d, \"name\": \"%s\", \"at_ns\": %lld, \"x\": %d, \"y\": %d, \"rgb\": %u}", comma, k, d.page,
                  (long long)(PageStartMs(k + 1) - 300) * 1000000, 2 * d.x, line, rgb);
      comma = ",";
    }
  std::printf("\n]\n");
  return 0;
}
