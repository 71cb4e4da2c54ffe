// Scan-out: how the CRTC turns video memory into the 480 scan lines of a frame.
//
// The row counter runs over physical scan lines 0 to the vertical display end. A memory row
// lasts (maximum scan line + 1) scan lines, twice that with scan doubling. Each row starts at
// the display start plus offset * 2 address units per row before it; in byte mode one unit is
// one byte, in word mode two, and in doubleword mode (as after mode 13h) four. After the scan
// line equal to the 10-bit line compare the address and the row's scan counter restart at 0:
// the split screen. In 256-colour mode every address unit shows four pixels, one from each
// plane, plane 0 leftmost; a cell of the adapter's memory is those four bytes in that order, so
// a row is a copy of 80 cells.
//
// The scan lines of one row are the same picture, so the row is fetched once and stored to each
// of its lines; that halves the work under scan doubling.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc/vga.h"

namespace pc::vga {

namespace {

constexpr int kUnits = kWidth / 4;  // address units of a row
constexpr std::size_t kLineBytes = kWidth;

// A 6-bit DAC component v as 8 bits, (v << 2) | (v >> 4); the DAC keeps 6 bits, so 64 entries.
constexpr std::array<std::uint32_t, 64> kWiden = [] {
  std::array<std::uint32_t, 64> t{};
  for (std::uint32_t v = 0; v < 64; ++v) t[v] = (v << 2) | (v >> 4);
  return t;
}();

std::uint32_t to_rgb(const std::uint8_t* dac) {
  return kWiden[dac[0] & 63] << 16 | kWiden[dac[1] & 63] << 8 | kWiden[dac[2] & 63];
}

// One scan line's bytes into `count` lines from dst down: explicit 16-byte moves, each load
// stored to every line (a library copy of this size becomes a string instruction with a high
// start-up cost).
void fan_out(const std::uint8_t* src, std::uint8_t* dst, int count) {
#if defined(__SSE2__)
  static_assert(kLineBytes % 64 == 0);
  for (std::size_t i = 0; i < kLineBytes; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
    for (int k = 0; k < count; ++k) {
      std::uint8_t* line = dst + std::size_t(k) * kLineBytes + i;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 16), b);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 32), c);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 48), d);
    }
  }
#else
  for (int k = 0; k < count; ++k) std::memcpy(dst + std::size_t(k) * kLineBytes, src, kLineBytes);
#endif
}

void store_cell(std::uint8_t* dst, std::uint32_t cell) {
  static_assert(std::endian::native == std::endian::little, "a cell's byte p is plane p");
  std::memcpy(dst, &cell, 4);
}

// One row of 80 address units from memory address counter `ma`. In word mode the counter's
// bit 13 or 15 wraps into address bit 0.
void draw_row(const std::uint32_t* memory, std::uint32_t ma, AddressSize size, int wrap_bit, std::uint8_t* dst) {
  switch (size) {
    case AddressSize::byte:
      for (int unit = 0; unit < kUnits; ++unit) store_cell(dst + unit * 4, memory[(ma + unit) & 0xFFFF]);
      break;
    case AddressSize::word:
      for (int unit = 0; unit < kUnits; ++unit) {
        const std::uint32_t m = ma + unit;
        store_cell(dst + unit * 4, memory[((m << 1) | ((m >> wrap_bit) & 1)) & 0xFFFF]);
      }
      break;
    case AddressSize::doubleword:
      for (int unit = 0; unit < kUnits; ++unit) store_cell(dst + unit * 4, memory[((ma + unit) << 2) & 0xFFFF]);
      break;
  }
}

// Colour plane enable and the PEL mask on every pixel of a line.
void mask_line(std::uint8_t* line, std::uint8_t mask) {
  const std::uint64_t m = mask * 0x0101010101010101ull;
  for (std::size_t i = 0; i < kLineBytes; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, line + i, 8);
    v &= m;
    std::memcpy(line + i, &v, 8);
  }
}

}  // namespace

void compose(const Registers& r, const std::uint32_t* memory, Frame& out) {
  for (int i = 0; i < 256; ++i) out.palette[i] = to_rgb(&r.dac[i * 3]);
  std::uint8_t* const pixels = out.pixels.data();
  out.graphics = r.graphics();
  if (!out.graphics || !r.picture_on()) {
    out.shown_lines = 0;
    std::memset(pixels, 0, out.pixels.size());
    return;
  }

  const int display_end = r.vertical_display_end();
  const int shown = display_end + 1 < kHeight ? display_end + 1 : kHeight;
  const int line_compare = r.line_compare();
  const int lines_per_row = r.lines_per_row();
  const AddressSize size = r.address_size();
  const int wrap_bit = r.word_wrap_bit();
  const std::uint32_t pitch = r.row_pitch();
  const std::uint8_t pixel_mask = r.pixel_mask();

  // Row by row: the lines a row covers from `line` on end at the row's last scan line, at the
  // line compare, or at the last line shown.
  std::uint32_t row_start = r.display_start();
  int scan_in_row = 0;
  for (int line = 0; line < shown;) {
    int count = lines_per_row - scan_in_row;
    if (line <= line_compare && line_compare - line + 1 < count) count = line_compare - line + 1;
    if (shown - line < count) count = shown - line;
    std::uint8_t* dst = pixels + std::size_t(line) * kLineBytes;
    if (size == AddressSize::byte && row_start + kUnits <= kPlaneSize && pixel_mask == 0xFF) {
      // The row's cells are the line's bytes as they lie in memory.
      fan_out(reinterpret_cast<const std::uint8_t*>(memory + row_start), dst, count);
    } else {
      draw_row(memory, row_start, size, wrap_bit, dst);
      if (pixel_mask != 0xFF) mask_line(dst, pixel_mask);
      fan_out(dst, dst + kLineBytes, count - 1);
    }
    line += count;
    if (line - 1 == line_compare) {
      row_start = 0;  // the split: the lines below start again at address 0
      scan_in_row = 0;
    } else if ((scan_in_row += count) == lines_per_row) {
      row_start = (row_start + pitch) & 0xFFFF;
      scan_in_row = 0;
    }
  }
  out.shown_lines = shown;
  std::memset(pixels + shown * kLineBytes, 0, (kHeight - shown) * kLineBytes);
}

}  // namespace pc::vga
