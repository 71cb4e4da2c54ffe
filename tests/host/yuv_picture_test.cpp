// H.264's picture: at every size, the lossless picture's dots converted to full-range BT.709,
// each chroma sample the mean of its 2 x 2 dots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "host/ffmpeg/yuv_picture.h"

namespace {

using pc::vga::Frame;
using pc::vga::kHeight;
using pc::vga::kWidth;

void bt709(std::uint32_t c, double& y, double& u, double& v) {
  const double r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  u = (b - y) / 1.8556 + 128;
  v = (r - y) / 1.5748 + 128;
}

// Random pixels over a random palette, the last lines past the shown ones (black).
TEST(YuvPicture, IsTheLosslessPictureConverted) {
  std::mt19937 random(7);
  auto f = std::make_unique<Frame>();
  for (auto& c : f->palette) c = random() & 0xFCFCFC;
  // An odd count of shown lines: at 640 x 480 rows 442 and 443 share chroma samples, one row shown
  // and the other black, so the mean is tested across the edge.
  f->shown_lines = kHeight - 37;
  for (std::size_t i = 0; i < std::size_t(f->shown_lines) * kWidth; ++i) f->pixels[i] = std::uint8_t(random());
  // All sizes are even, so that every chroma sample has four whole dots. At 1440 wide a frame
  // pixel is 4.5 dots wide, so some 2 x 2 blocks span two pixels.
  for (const auto& [w, h] : {std::pair{640, 480}, {1440, 1080}, {2880, 2160}, {80, 60}}) {
    host::Scaler scaler;
    scaler.resize(w, h, host::Fit::fill);
    std::vector<std::uint32_t> rgb(std::size_t(w) * h);
    scaler.draw<std::uint32_t>(*f, f->palette.data(), 0, rgb.data(), std::size_t(w) * 4);
    host::video::YuvPicture yuv;
    yuv.resize(w, h);
    std::vector<std::uint8_t> y(std::size_t(w) * h), u(std::size_t(w / 2) * (h / 2)), v(u.size());
    std::uint8_t* const planes[3] = {y.data(), u.data(), v.data()};
    const int pitches[3] = {w, w / 2, w / 2};
    yuv.draw(scaler, *f, planes, pitches);
    double worst = 0;
    for (int row = 0; row < h; row += 2)
      for (int x = 0; x < w; x += 2) {
        double su = 0, sv = 0;
        for (const int d : {0, 1, w, w + 1}) {
          const std::size_t i = std::size_t(row) * w + x + d;
          double py, pu, pv;
          bt709(rgb[i], py, pu, pv);
          worst = std::max(worst, std::abs(y[i] - py));
          su += pu / 4;
          sv += pv / 4;
        }
        // Planes are packed without padding: at w = 640, row 4 and x 6 give 2 * 320 + 3 = 643.
        const std::size_t c = std::size_t(row / 2) * (w / 2) + x / 2;
        worst = std::max({worst, std::abs(u[c] - su), std::abs(v[c] - sv)});
      }
    EXPECT_LE(worst, 1.0) << w << "x" << h;  // rounding of the table and of the mean
  }
}

TEST(YuvPicture, KnownColours) {
  // Pure blue works out at u = 255.5, which has to stay at 255 to fit a byte.
  const struct {
    std::uint32_t colour;
    int y, u, v;
  } cases[] = {{0x000000, 0, 128, 128}, {0xFFFFFF, 255, 128, 128}, {0x00FF00, 182, 30, 12}, {0x0000FF, 18, 255, 116}};
  for (const auto& c : cases) {
    auto one = std::make_unique<Frame>();
    one->palette[0] = c.colour;
    // Every line shown, since lines past this count are black whatever entry 0 holds.
    one->shown_lines = kHeight;
    host::Scaler scaler;
    scaler.resize(2, 2, host::Fit::fill);
    host::video::YuvPicture yuv;
    yuv.resize(2, 2);
    std::uint8_t y[4], u[1], v[1];
    std::uint8_t* const planes[3] = {y, u, v};
    const int pitches[3] = {2, 1, 1};
    yuv.draw(scaler, *one, planes, pitches);
    EXPECT_EQ(int(y[0]), c.y) << std::hex << c.colour;
    EXPECT_EQ(int(u[0]), c.u) << std::hex << c.colour;
    EXPECT_EQ(int(v[0]), c.v) << std::hex << c.colour;
  }
}

}  // namespace
