// The picture's place in windows of several shapes, and frames drawn into a window's pixels:
// every dot the frame pixel under its centre, lines drawn again only where the frame changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "host/scaler.h"
#include "pc/frame.h"

namespace {

using host::Placement;
using host::Scaler;
using pc::vga::Frame;
using pc::vga::kHeight;
using pc::vga::kWidth;

struct PlaceCase {
  const char* name;
  int width, height;
  bool integer_scale;
  Placement expected;
};

const PlaceCase kPlaces[] = {
    {"base_size", 640, 480, false, {0, 0, 640, 480}},
    {"wide_has_bars_left_and_right", 1000, 600, false, {100, 0, 800, 600}},
    {"tall_has_bars_above_and_below", 500, 900, false, {0, 262, 500, 375}},
    {"odd_sizes_round_down", 641, 481, false, {0, 0, 641, 480}},
    {"small", 320, 200, false, {27, 0, 266, 200}},
    {"integer_one_times", 1000, 600, true, {180, 60, 640, 480}},
    {"integer_two_times", 1300, 1000, true, {10, 20, 1280, 960}},
    {"integer_smaller_than_base_is_cut", 320, 240, true, {-160, -120, 640, 480}},
    {"no_window", 0, 0, false, {0, 0, 0, 0}},
};

TEST(PlacePicture, FitsTheLargest4To3RectangleCentred) {
  for (const PlaceCase& c : kPlaces) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::place_picture(c.width, c.height, c.integer_scale), c.expected);
  }
}

// A frame of random pixels whose even scan lines repeat as the odd ones (as mode 13h shows
// them), the last `black_lines` past the display end; each palette entry a colour of its own.
std::unique_ptr<Frame> make_frame(unsigned seed, int black_lines = 0) {
  auto f = std::make_unique<Frame>();
  std::mt19937 rng(seed);
  f->shown_lines = kHeight - black_lines;
  for (int y = 0; y < f->shown_lines; ++y)
    for (int x = 0; x < kWidth; ++x)
      f->pixels[std::size_t(y) * kWidth + x] = y % 2 ? f->pixels[std::size_t(y - 1) * kWidth + x] : std::uint8_t(rng());
  for (std::size_t i = 0; i < f->palette.size(); ++i) f->palette[i] = std::uint32_t(0x10000 * i + 0x101 * (255 - i));
  return f;
}

constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// A target of 32-bit pixels, drawn in the frame's own colours.
struct Target {
  int width, height;
  std::vector<std::uint32_t> dots;
  Scaler scaler;
  Target(int w, int h, bool integer_scale = false) : width(w), height(h), dots(std::size_t(w) * h, kUntouched) {
    scaler.resize(w, h, integer_scale);
  }
  std::pair<int, int> draw(const Frame& f, const bool* changed = nullptr) {
    return scaler.draw<std::uint32_t>(f, f.palette.data(), 0, dots.data(), std::size_t(width) * 4, changed);
  }
  std::uint32_t at(int x, int y) const { return dots[std::size_t(y) * width + x]; }
};

// What the dot at (x, y) of the target shows: the frame pixel under its centre, or nothing
// outside the placement.
std::uint32_t expected_dot(const Frame& f, const Placement& p, int x, int y) {
  if (x < p.x || x >= p.x + p.w || y < p.y || y >= p.y + p.h) return kUntouched;
  const int fx = int((2 * std::int64_t(x - p.x) + 1) * kWidth / (2 * std::int64_t(p.w)));
  const int fy = int((2 * std::int64_t(y - p.y) + 1) * kHeight / (2 * std::int64_t(p.h)));
  return f.rgb(fx, fy);
}

void expect_picture(const Target& t, const Frame& f) {
  int wrong = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      if (t.at(x, y) != expected_dot(f, t.scaler.placement(), x, y) && ++wrong <= 5)
        ADD_FAILURE() << "dot (" << x << ", " << y << ")";
  EXPECT_EQ(wrong, 0);
}

TEST(Scaler, EveryDotShowsThePixelUnderItsCentre) {
  const auto frame = make_frame(1, 37);
  struct Size {
    int w, h;
    bool integer_scale;
  };
  for (const Size s : {Size{640, 480, false}, Size{1000, 600, false}, Size{500, 900, false}, Size{333, 250, false},
                       Size{1300, 1000, true}, Size{320, 240, true}}) {
    SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << (s.integer_scale ? " integer" : ""));
    Target t(s.w, s.h, s.integer_scale);
    const auto lines = t.draw(*frame);
    const Placement& p = t.scaler.placement();
    EXPECT_EQ(lines, std::make_pair(std::max(0, p.y), std::min(s.h, p.y + p.h)));
    expect_picture(t, *frame);
  }
  // At the base size each pixel is two dots wide.
  Target base(640, 480);
  base.draw(*frame);
  EXPECT_EQ(base.at(2 * 17, 100), frame->rgb(17, 100));
  EXPECT_EQ(base.at(2 * 17 + 1, 100), frame->rgb(17, 100));
}

TEST(Scaler, ChangedLinesAloneAreDrawnAgain) {
  // The second frame changes a pixel of line 101 (line 100 keeps it), all of line 300 and the
  // colour of an entry line 140 shows, and ends its display earlier.
  const auto before = make_frame(2, 0);
  for (std::uint8_t& p : before->pixels)
    if (p == 77) p = 78;
  before->pixels[std::size_t(140) * kWidth + 160] = 77;
  auto after = std::make_unique<Frame>(*before);
  after->pixels[std::size_t(101) * kWidth + 7] ^= 0x55;
  for (int x = 0; x < kWidth; ++x) after->pixels[std::size_t(300) * kWidth + x] = std::uint8_t(x);
  after->palette[77] = 0x123456;
  after->shown_lines = 400;
  for (int y = 400; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) after->pixels[std::size_t(y) * kWidth + x] = 0;
  std::array<bool, kHeight> changed{};
  ASSERT_TRUE(host::find_changed_lines(*before, *after, changed));

  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1000, 600}, std::pair{400, 700}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Target t(w, h);
    t.draw(*before);
    const auto lines = t.draw(*after, changed.data());
    expect_picture(t, *after);
    const Placement& p = t.scaler.placement();
    // From the first target line that shows scan line 101 to the bottom of the picture.
    int first = 0;
    while ((2 * first + 1) * kHeight / (2 * p.h) < 101) ++first;
    EXPECT_EQ(lines.first, p.y + first);
    EXPECT_EQ(lines.second, p.y + p.h);
  }
  // Nothing changed: nothing drawn.
  Target t(640, 480);
  t.draw(*before);
  const bool none[kHeight] = {};
  const auto lines = t.draw(*before, none);
  EXPECT_EQ(lines.first, lines.second);
}

TEST(FindChangedLines, OtherPixelsOrAnotherColourOfAPixelOrTheDisplayEnd) {
  const auto shown = make_frame(4);
  // Entry 250 stands on lines 20 and 21 (one line of mode 13h, shown twice) and 33 alone, 251
  // nowhere.
  for (std::uint8_t& p : shown->pixels)
    if (p == 250 || p == 251) p = 0;
  shown->pixels[std::size_t(20) * kWidth + 5] = shown->pixels[std::size_t(21) * kWidth + 5] = 250;
  shown->pixels[std::size_t(33) * kWidth + 319] = 250;
  std::array<bool, kHeight> changed{};

  auto next = std::make_unique<Frame>(*shown);
  EXPECT_FALSE(host::find_changed_lines(*shown, *next, changed));

  next->palette[250] ^= 1;  // another colour, also for an entry no pixel shows
  next->palette[251] ^= 1;
  next->pixels[std::size_t(200) * kWidth] ^= 1;
  next->shown_lines = 470;
  ASSERT_TRUE(host::find_changed_lines(*shown, *next, changed));
  std::vector<int> lines;
  for (int y = 0; y < kHeight; ++y)
    if (changed[std::size_t(y)]) lines.push_back(y);
  EXPECT_EQ(lines, (std::vector<int>{20, 21, 33, 200, 470, 471, 472, 473, 474, 475, 476, 477, 478, 479}));
}

TEST(Scaler, SixteenBitPixels) {
  const auto frame = make_frame(3, 100);
  std::vector<std::uint16_t> colours(256);
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = std::uint16_t(0x8000 | i);
  Scaler scaler;
  scaler.resize(700, 500, false);
  std::vector<std::uint16_t> dots(700 * 500, 0xFFFF);
  scaler.draw<std::uint16_t>(*frame, colours.data(), 0x1234, dots.data(), 700 * 2, nullptr);
  const Placement& p = scaler.placement();
  ASSERT_EQ(p, (Placement{17, 0, 666, 500}));
  int wrong = 0;
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 700; ++x) {
      std::uint16_t want = 0xFFFF;
      if (x >= p.x && x < p.x + p.w) {
        const int fx = (2 * (x - p.x) + 1) * kWidth / (2 * p.w), fy = (2 * y + 1) * kHeight / (2 * p.h);
        want = fy < frame->shown_lines ? colours[frame->pixels[std::size_t(fy) * kWidth + fx]] : 0x1234;
      }
      wrong += dots[std::size_t(y) * 700 + x] != want;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
