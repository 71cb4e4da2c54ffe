// The picture's place in targets of several shapes, and frames drawn into a target's pixels:
// every dot the frame pixel under its centre, lines drawn again only where the frame changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "host/scaler.h"
#include "pc/frame.h"

namespace {

using host::Fit;
using host::Placement;
using host::Scaler;
using pc::vga::Frame;
using pc::vga::kHeight;
using pc::vga::kWidth;

struct PlaceCase {
  const char* name;
  int width, height;
  Fit fit;
  Placement expected;
};

const PlaceCase kPlaces[] = {
    {"base_size", 640, 480, Fit::letterbox, {0, 0, 640, 480}},
    {"wide_has_bars_left_and_right", 1000, 600, Fit::letterbox, {100, 0, 800, 600}},
    {"tall_has_bars_above_and_below", 500, 900, Fit::letterbox, {0, 262, 500, 375}},
    {"odd_sizes_round_down", 641, 481, Fit::letterbox, {0, 0, 641, 480}},
    {"small", 320, 200, Fit::letterbox, {27, 0, 266, 200}},
    {"integer_one_times", 1000, 600, Fit::whole_multiples, {180, 60, 640, 480}},
    {"integer_two_times", 1300, 1000, Fit::whole_multiples, {10, 20, 1280, 960}},
    {"integer_smaller_than_base_is_cut", 320, 240, Fit::whole_multiples, {-160, -120, 640, 480}},
    {"fill_takes_any_shape", 1000, 600, Fit::fill, {0, 0, 1000, 600}},
    {"no_window", 0, 0, Fit::letterbox, {0, 0, 0, 0}},
};

TEST(PlacePicture, FitsTheLargest4To3RectangleCentred) {
  for (const PlaceCase& c : kPlaces) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::place_picture(c.width, c.height, c.fit), c.expected);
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
  Target(int w, int h, Fit fit = Fit::letterbox) : width(w), height(h), dots(std::size_t(w) * h, kUntouched) {
    scaler.resize(w, h, fit);
  }
  std::pair<int, int> draw(const Frame& f, std::optional<std::uint64_t> since = std::nullopt) {
    return scaler.draw<std::uint32_t>(f, f.palette.data(), 0, dots.data(), std::size_t(width) * 4, since);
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
    Fit fit;
  };
  for (const Size s : {Size{640, 480, Fit::letterbox}, Size{1000, 600, Fit::letterbox}, Size{500, 900, Fit::letterbox},
                       Size{333, 250, Fit::letterbox}, Size{1300, 1000, Fit::whole_multiples},
                       Size{320, 240, Fit::whole_multiples}, Size{1000, 600, Fit::fill}, Size{80, 60, Fit::fill}}) {
    SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << " fit " << int(s.fit));
    Target t(s.w, s.h, s.fit);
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
  // As pc::vga::FrameTaker marks them: `before` is picture 4, `after` picture 5.
  std::array<bool, kHeight> changed{};
  ASSERT_TRUE(pc::vga::find_changed_lines(*before, *after, changed));
  before->serial = 4;
  before->line_serial.fill(3);
  after->serial = 5;
  for (int y = 0; y < kHeight; ++y) after->line_serial[std::size_t(y)] = changed[std::size_t(y)] ? 5 : 3;

  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1000, 600}, std::pair{400, 700}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Target t(w, h);
    t.draw(*before);
    const auto lines = t.draw(*after, before->serial);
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
  const auto lines = t.draw(*before, before->serial);
  EXPECT_EQ(lines.first, lines.second);
}

// 16-bit window surfaces; 8-bit targets (the PNG, the GIF) take the DAC indices themselves.
template <typename Pixel>
void expect_narrow_pixels(const std::vector<Pixel>& colours, Pixel black) {
  const auto frame = make_frame(3, 100);
  Scaler scaler;
  scaler.resize(700, 500, Fit::letterbox);
  std::vector<Pixel> dots(700 * 500, Pixel(0xFFFF));
  scaler.draw<Pixel>(*frame, colours.data(), black, dots.data(), 700 * sizeof(Pixel));
  const Placement& p = scaler.placement();
  ASSERT_EQ(p, (Placement{17, 0, 666, 500}));
  int wrong = 0;
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 700; ++x) {
      Pixel want = Pixel(0xFFFF);
      if (x >= p.x && x < p.x + p.w) {
        const int fx = (2 * (x - p.x) + 1) * kWidth / (2 * p.w), fy = (2 * y + 1) * kHeight / (2 * p.h);
        want = fy < frame->shown_lines ? colours[frame->pixels[std::size_t(fy) * kWidth + fx]] : black;
      }
      wrong += dots[std::size_t(y) * 700 + x] != want;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(Scaler, SixteenAndEightBitPixels) {
  std::vector<std::uint16_t> colours(256);
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = std::uint16_t(0x8000 | i);
  expect_narrow_pixels<std::uint16_t>(colours, 0x1234);
  std::vector<std::uint8_t> entries(256);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = std::uint8_t(i);
  expect_narrow_pixels<std::uint8_t>(entries, 7);
}

}  // namespace
