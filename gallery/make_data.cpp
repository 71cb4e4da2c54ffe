// Writes the gallery's two data files into the directory given: sunset.pal, a palette for
// LoadPal, and fresno.fnt, a character set for LoadFont (the ROM's 8 x 16 glyphs made bold and
// slanted).
#include <cstdio>
#include <string>

#include "gallery/palette.h"
#include "pc/bios.h"

namespace {

bool write(const std::string& path, const unsigned char* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 64;
  }
  const std::string dir = argv[1];

  // The sunset keeps the gallery's plain colours, greys and yellows (the page's header is
  // drawn in them); every other entry runs from deep violet through red and orange to pale
  // yellow.
  unsigned char pal[768];
  int j = 0;
  for (int i = 0; i < 256; ++i) {
    unsigned char* e = pal + 3 * i;
    if (i < 32 || (i >= 16 * kYellow && i < 16 * kYellow + 16)) {
      for (int c = 0; c < 3; ++c) e[c] = GalleryPal[std::size_t(3 * i + c)];
      continue;
    }
    const int t = j++ * 63 / 207;  // 0 to 63 over the 208 entries
    e[0] = static_cast<unsigned char>(t < 32 ? 16 + t * 47 / 31 : 63);
    e[1] = static_cast<unsigned char>(t < 24 ? 0 : (t - 24) * 58 / 39);
    e[2] = static_cast<unsigned char>(t < 32 ? 28 - t * 28 / 31 : (t - 32) * 30 / 31);
  }

  unsigned char font[4096];
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < 16; ++r) {
      const unsigned row = pc::bios::kRomFont8x16[std::size_t(16 * g + r)];
      const unsigned bold = row | (row >> 1);
      font[16 * g + r] = static_cast<unsigned char>(bold >> ((15 - r) / 6));  // the top rows lean right
    }

  if (!write(dir + "/sunset.pal", pal, sizeof pal) || !write(dir + "/fresno.fnt", font, sizeof font)) {
    std::fprintf(stderr, "%s: cannot write the gallery's data files into %s\n", argv[0], dir.c_str());
    return 73;
  }
  return 0;
}
