// The pictures of a run and the one change detection every output relies on: which scan lines
// of a frame show differently from the frame before, and the serials FrameTaker gives them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

using pc::vga::Frame;
using pc::vga::kHeight;
using pc::vga::kWidth;

// Random pixels, each palette entry a colour of its own.
std::unique_ptr<Frame> random_frame(unsigned seed) {
  auto f = std::make_unique<Frame>();
  std::mt19937 rng(seed);
  f->shown_lines = kHeight;
  for (std::uint8_t& p : f->pixels) p = std::uint8_t(rng());
  for (std::size_t i = 0; i < f->palette.size(); ++i) f->palette[i] = std::uint32_t(0x10000 * i + 0x101 * (255 - i));
  return f;
}

std::vector<int> marked(const std::array<bool, kHeight>& changed) {
  std::vector<int> lines;
  for (int y = 0; y < kHeight; ++y)
    if (changed[std::size_t(y)]) lines.push_back(y);
  return lines;
}

TEST(FindChangedLines, OtherPixelsOrAnotherColourOfAPixelOrTheDisplayEnd) {
  const auto shown = random_frame(4);
  // Entry 250 stands on lines 20 and 21 (one line of mode 13h, shown twice) and 33 alone, 251
  // nowhere.
  for (std::uint8_t& p : shown->pixels)
    if (p == 250 || p == 251) p = 0;
  for (int x = 0; x < kWidth; ++x) shown->pixels[std::size_t(21) * kWidth + x] = shown->pixels[std::size_t(20) * kWidth + x];
  shown->pixels[std::size_t(20) * kWidth + 5] = shown->pixels[std::size_t(21) * kWidth + 5] = 250;
  shown->pixels[std::size_t(33) * kWidth + 319] = 250;
  std::array<bool, kHeight> changed{};

  auto next = std::make_unique<Frame>(*shown);
  EXPECT_FALSE(pc::vga::find_changed_lines(*shown, *next, changed));

  next->palette[250] ^= 1;  // another colour, also for an entry no pixel shows
  next->palette[251] ^= 1;
  next->pixels[std::size_t(200) * kWidth] ^= 1;
  next->shown_lines = 470;
  ASSERT_TRUE(pc::vga::find_changed_lines(*shown, *next, changed));
  EXPECT_EQ(marked(changed), (std::vector<int>{20, 21, 33, 200, 470, 471, 472, 473, 474, 475, 476, 477, 478, 479}));
}

void mode_13h() {
  pc::load_program();
  pc::Regs r;
  r.ax = 0x0013;
  pc::int10h(r);
}

void set_dac(std::uint8_t entry, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  pc::outportb(0x3C8, entry);
  for (std::uint8_t v : {r, g, b}) pc::outportb(0x3C9, v);
}

// Writes that leave the picture as it was are no change; a change marks its lines alone, and a
// line keeps the serial of the picture that last changed it.
TEST(FrameTaker, SerialsCountPicturesThatShowDifferently) {
  mode_13h();
  pc::vga::FrameTaker pictures;
  const auto& vga = pc::adapter();
  const Frame* f = &pictures.take(vga);
  const std::uint64_t first = f->serial;
  EXPECT_GT(first, 0u);
  EXPECT_TRUE(f->graphics);
  for (int y = 0; y < kHeight; ++y) ASSERT_EQ(f->line_serial[std::size_t(y)], first) << y;

  pc::pokeb(0xA000, 320 * 10 + 3, 9);  // scan lines 20 and 21
  f = &pictures.take(vga);
  EXPECT_EQ(f->serial, first + 1);
  EXPECT_EQ(f->pixels[std::size_t(21) * kWidth + 3], 9);

  // Scan-out written, the picture the same: the memory byte again, an entry no pixel shows.
  pc::pokeb(0xA000, 320 * 10 + 3, 9);
  set_dac(200, 1, 2, 3);
  EXPECT_TRUE(vga.scanout_changed());
  f = &pictures.take(vga);
  EXPECT_EQ(f->serial, first + 1);
  EXPECT_EQ(f->palette[200], pictures.last().palette[200]);

  set_dac(9, 63, 0, 0);  // the colour of the pixel on lines 20 and 21
  f = &pictures.take(vga);
  EXPECT_EQ(f->serial, first + 2);
  for (int y = 0; y < kHeight; ++y)
    EXPECT_EQ(f->line_serial[std::size_t(y)], y == 20 || y == 21 ? first + 2 : first) << y;

  // Nothing written: the same picture, nothing composed.
  EXPECT_FALSE(vga.scanout_changed());
  EXPECT_EQ(&pictures.take(vga), f);
}

// A run after a seek takes its pictures afresh: their serials come after every one given
// before, so an output that shows the last run's picture draws the new one whole.
TEST(FrameTaker, ANewTakersSerialsComeAfterAllBefore) {
  mode_13h();
  pc::vga::FrameTaker before;
  pc::pokeb(0xA000, 5, 1);
  before.take(pc::adapter());
  pc::pokeb(0xA000, 5, 2);
  const std::uint64_t last = before.take(pc::adapter()).serial;
  mode_13h();
  pc::vga::FrameTaker after;
  const Frame& first = after.take(pc::adapter());
  EXPECT_GT(first.serial, last);
  for (int y = 0; y < kHeight; ++y) ASSERT_GT(first.line_serial[std::size_t(y)], last) << y;
}

// Text mode shows black as a graphics mode with the picture off does, and still counts.
TEST(FrameTaker, AChangeOfModeIsAChange) {
  mode_13h();
  pc::vga::FrameTaker pictures;
  pc::outportb(0x3C0, 0x00);  // attribute index without bit 5: the picture off, black
  const Frame& black = pictures.take(pc::adapter());
  ASSERT_EQ(black.shown_lines, 0);
  ASSERT_TRUE(black.graphics);
  const std::uint64_t serial = black.serial;
  pc::textmode(2);
  const Frame& text = pictures.take(pc::adapter());
  EXPECT_FALSE(text.graphics);
  EXPECT_EQ(text.serial, serial + 1);
}

}  // namespace
