// A composed frame made again from a screenshot (640 x 480, each pixel two dots wide): each
// colour the picture shows an entry of its own, every line shown, picture 1 of a run. What an
// output draws of it is what it draws of the frame the screenshot was taken of.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "pc/frame.h"
#include "show/show_model.h"

namespace testing_support {

inline std::unique_ptr<pc::vga::Frame> frame_of_screenshot(const show_model::Image& img) {
  auto f = std::make_unique<pc::vga::Frame>();
  f->graphics = true;
  f->shown_lines = pc::vga::kHeight;
  f->serial = 1;
  f->line_serial.fill(1);
  std::map<std::uint32_t, int> entries;
  for (int y = 0; y < pc::vga::kHeight; ++y)
    for (int x = 0; x < pc::vga::kWidth; ++x) {
      const show_model::Rgb c = img.at(x, y);
      const std::uint32_t rgb = std::uint32_t(c[0] << 16 | c[1] << 8 | c[2]);
      const auto [it, added] = entries.emplace(rgb, int(entries.size()));
      if (added && it->second < 256) f->palette[std::size_t(it->second)] = rgb;
      f->pixels[std::size_t(y) * pc::vga::kWidth + x] = std::uint8_t(it->second);
    }
  EXPECT_LE(entries.size(), 256u) << "more colours than a frame holds";
  return f;
}

}  // namespace testing_support
