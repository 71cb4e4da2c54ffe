// Writes the program's icon, the show's ball letter as the window has it, as PNGs of the sizes
// given (RGBA, transparent where no ball is): drawn afresh at 64 pixels and more, and below that
// the area average of the 256-pixel letter, whose balls a single sample a pixel would break up:
//   make_icons OUT_DIR SIZE...   (OUT_DIR/SIZExSIZE/apps/glimo.png, the icon theme's layout)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/icon.h"

namespace {

bool write_png(const std::string& path, const std::vector<std::uint32_t>& argb, int size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(std::size_t(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint32_t p = argb[std::size_t(y) * size + x];
      png_byte* out = &row[std::size_t(x) * 4];
      out[0] = png_byte(p >> 16), out[1] = png_byte(p >> 8), out[2] = png_byte(p), out[3] = png_byte(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// The icon of `size` pixels: each pixel the mean of the source pixels whose centres fall in it,
// colours weighted by their cover.
std::vector<std::uint32_t> averaged(const std::vector<std::uint32_t>& source, int from, int size) {
  std::vector<double> sum(std::size_t(size) * size * 4, 0.0);
  std::vector<int> count(std::size_t(size) * size, 0);
  for (int y = 0; y < from; ++y) {
    for (int x = 0; x < from; ++x) {
      const std::size_t at = std::size_t(y * size / from) * size + std::size_t(x * size / from);
      const std::uint32_t p = source[std::size_t(y) * from + x];
      const double a = (p >> 24) / 255.0;
      sum[at * 4 + 0] += a * ((p >> 16) & 0xFF), sum[at * 4 + 1] += a * ((p >> 8) & 0xFF);
      sum[at * 4 + 2] += a * (p & 0xFF), sum[at * 4 + 3] += a;
      ++count[at];
    }
  }
  std::vector<std::uint32_t> icon(std::size_t(size) * size, 0);
  for (std::size_t i = 0; i < icon.size(); ++i) {
    const double a = sum[i * 4 + 3];
    if (a <= 0) continue;
    auto channel = [&](int c) { return std::uint32_t(sum[i * 4 + c] / a + 0.5); };
    const std::uint32_t alpha = std::uint32_t(255.0 * a / count[i] + 0.5);
    icon[i] = alpha << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons OUT_DIR SIZE...\n");
    return 64;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "make_icons: no icon of size '%s'\n", argv[i]);
      return 64;
    }
    const std::string side = std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    constexpr int kLarge = 256;
    const auto icon = size >= 64 ? app::ball_letter_icon(size) : averaged(app::ball_letter_icon(kLarge), kLarge, size);
    if (!write_png((dir / "glimo.png").string(), icon, size)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", (dir / "glimo.png").c_str());
      return 73;
    }
  }
  return 0;
}
