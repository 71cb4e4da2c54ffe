// What the show's screen should hold, worked out from the ROM character set and the palette:
// the pixels of a script line and of its reflection, the ball title, the background bands, and
// a reader for the 640 x 480 screenshots (each pixel two dots wide).
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"
#include "show/palette1.h"

namespace show_model {

using Rgb = std::array<int, 3>;
using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// A 6-bit DAC value as the screen shows it.
inline int expand(int v) { return (v << 2) | (v >> 4); }
inline Rgb shown(int r, int g, int b) { return {expand(r), expand(g), expand(b)}; }
inline Rgb palette_colour(int i) { return shown(Palette1[3 * i], Palette1[3 * i + 1], Palette1[3 * i + 2]); }

// The 8 x 16 ROM glyphs of the modelled video BIOS.
inline const std::uint8_t* rom_font() {
  static const std::uint8_t* font = [] {
    pc::Regs r;
    r.ax = 0x1130;
    r.bx = 0x0600;
    pc::int10h(r);
    return pc::rom_segment(r.es) + r.bp;
  }();
  return font;
}

inline bool glyph_bit(unsigned char c, int cx, int cy) { return (rom_font()[c * 16 + cy] >> cx) & 1; }

// Upright text at (0, 0): bit cx of row cy of character a at (8a + 8 - cx, cy).
inline Pixels line_pixels(const char* line) {
  Pixels p;
  for (int a = 0; line[a]; ++a)
    for (int cy = 0; cy < 16; ++cy)
      for (int cx = 0; cx < 8; ++cx)
        if (glyph_bit(static_cast<unsigned char>(line[a]), cx, cy)) p.insert({8 * a + 8 - cx, cy});
  return p;
}

// The reflection at y = 16: characters 4 to 6 (glyph 0 at the string's end), rows reversed.
inline Pixels reflection_pixels(const char* line) {
  Pixels p;
  const int n = int(std::strlen(line));
  for (int a = 4; a <= 6 && a <= n; ++a)
    for (int cy = 0; cy < 16; ++cy)
      for (int cx = 0; cx < 8; ++cx)
        if (glyph_bit(static_cast<unsigned char>(line[a]), cx, cy)) p.insert({8 * a + 8 - cx, 32 - cy});
  return p;
}

// Colour of the ball title "GLIMO" at memory row m, or -1 where it writes nothing.
inline int title_colour(int x, int m) {
  if (m < 128 || m > 255 || x < 0 || x >= 320) return -1;
  const int i = x % 8, j = (m - 128) % 8, cx = 7 - (x % 64) / 8, cy = (m - 128) / 8;
  const int n = (4 - i) * (4 - i) + (4 - j) * (4 - j);
  if (n >= 15 || !glyph_bit(static_cast<unsigned char>("GLIMO"[x / 64]), cx, cy)) return -1;
  return 64 + 15 - n;
}

// Ramp step of the bands at memory row m (painted four rows lower than their y).
inline int red_step(int m) { return std::abs(15 - (m - 4) % 30); }
inline int grey_step(int m) { return std::abs(63 - (m - 4) % 126); }
inline bool painted(int m) { return m >= 36 && m <= 483; }

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  // Pixel (x, y) of the 320 x 480 picture.
  Rgb at(int x, int y) const {
    const std::size_t o = (std::size_t(y) * width + 2 * x) * 3;
    return {rgb[o], rgb[o + 1], rgb[o + 2]};
  }
};

inline std::optional<Image> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Image out;
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return std::nullopt;
  return out;
}

// Memory row shown on scan line s of the split screen with scan doubling and the split after
// scan line 416: the upper window from row `top`, then rows 0 to 31 from offset 0.
inline int shown_row(int s, int top) { return s <= 416 ? top + s / 2 : (s - 417) / 2; }

// The display start row (31 to 129 once the bounce runs) for which every pixel of the upper
// window matches `expected(x, memory row)`; nullopt means "any colour". -1 when none fits.
inline int find_top_row(const Image& img, const std::function<std::optional<Rgb>(int, int)>& expected,
                        int lowest = 0, int highest = 200) {
  for (int top = lowest; top <= highest; ++top) {
    bool fits = true;
    for (int s = 0; s <= 416 && fits; s += 2)
      for (int x = 0; x < 320 && fits; ++x) {
        const auto want = expected(x, shown_row(s, top));
        fits = !want || img.at(x, s) == *want;
      }
    if (fits) return top;
  }
  return -1;
}

// Memory row r of the lower window (rows 0 to 31), first of its scan lines.
inline int lower_scan_line(int r) { return 417 + 2 * r; }

}  // namespace show_model
