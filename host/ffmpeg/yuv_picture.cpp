/*
 * Turns a palette frame into the three 4:2:0 planes an H.264 encoder takes. Each draw first
 * rebuilds the colour tables from the frame's palette, then has the scaler fill a buffer with
 * palette entries, and last looks those entries up two rows at a time. Working on entries keeps
 * the colour arithmetic to 256 conversions a frame, whatever the picture's size. The buffer and
 * the black entry come from resize(), which must run before the first draw.
 */
#include "host/ffmpeg/yuv_picture.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace host::video {

namespace {

// The clamp matters at the ends: pure blue gives a U of about 255.5, which can round to 256 and
// would wrap to 0 in a byte.
std::uint8_t level(double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// Each entry drawn as itself.
const std::array<std::uint16_t, 256> kEntries = [] {
  std::array<std::uint16_t, 256> e{};
  std::iota(e.begin(), e.end(), std::uint16_t(0));
  return e;
}();

}  // namespace

void YuvPicture::resize(int width, int height) {
  width_ = width;
  height_ = height;
  entries_.assign(std::size_t(width) * std::size_t(height), kBlack);
  y_[kBlack] = 0;
  u_[kBlack] = v_[kBlack] = 128;
}

void YuvPicture::draw(const Scaler& scaler, const pc::vga::Frame& f, std::uint8_t* const planes[3],
                      const int pitches[3]) {
  // Entry 256, black, is left as resize() set it.
  for (std::size_t i = 0; i < 256; ++i) {
    const double r = f.palette[i] >> 16 & 0xFF, g = f.palette[i] >> 8 & 0xFF, b = f.palette[i] & 0xFF;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    y_[i] = level(y);
    u_[i] = level((b - y) / 1.8556 + 128);
    v_[i] = level((r - y) / 1.5748 + 128);
  }
  scaler.draw<std::uint16_t>(f, kEntries.data(), kBlack, entries_.data(), std::size_t(width_) * 2);
  const std::size_t w = std::size_t(width_);
  for (int row = 0; row < height_; row += 2) {
    const std::uint16_t* a = entries_.data() + std::size_t(row) * w;
    const std::uint16_t* b = a + w;
    std::uint8_t* ya = planes[0] + std::ptrdiff_t(row) * pitches[0];
    std::uint8_t* yb = ya + pitches[0];
    std::uint8_t* u = planes[1] + std::ptrdiff_t(row / 2) * pitches[1];
    std::uint8_t* v = planes[2] + std::ptrdiff_t(row / 2) * pitches[2];
    for (std::size_t x = 0; x < w; ++x) {
      ya[x] = y_[a[x]];
      yb[x] = y_[b[x]];
    }
    for (std::size_t c = 0, x = 0; x < w; ++c, x += 2) {
      // The added 2 rounds the mean to nearest: a sum of 511 gives 128, not 127.
      u[c] = std::uint8_t((u_[a[x]] + u_[a[x + 1]] + u_[b[x]] + u_[b[x + 1]] + 2) >> 2);
      v[c] = std::uint8_t((v_[a[x]] + v_[a[x + 1]] + v_[b[x]] + v_[b[x + 1]] + 2) >> 2);
    }
  }
}

}  // namespace host::video
