// The viewer's signs: what is up when, a passing sign's fade, and where paint_signs puts them.
#include "host/signs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {

using namespace std::chrono_literals;

TEST(Signs, PauseHelpAndAPassingSignThatFades) {
  Signs signs;
  const Signs::Clock::time_point t0{};
  EXPECT_TRUE(signs.at(t0).empty());
  EXPECT_EQ(signs.next_change(t0), Signs::Clock::time_point::max());

  signs.set_paused(true);
  signs.set_help("Keys\nF1   these keys");
  signs.pass("line 42 of 127 - 2:06", t0);
  const std::vector<Sign> up = signs.at(t0 + 1s);
  ASSERT_EQ(up.size(), 3u);
  EXPECT_EQ(up[0].place, Sign::Place::top_left);
  EXPECT_EQ(up[1].lines, std::vector<std::string>{"line 42 of 127 - 2:06"});
  EXPECT_EQ(up[1].opacity, 1);
  EXPECT_EQ(up[2].lines, (std::vector<std::string>{"Keys", "F1   these keys"}));
  // Still whole until the hold ends, then fading in steps, then gone.
  EXPECT_EQ(signs.next_change(t0 + 1s), t0 + Signs::kHold);
  const auto halfway = t0 + Signs::kHold + Signs::kFade / 2;
  EXPECT_NEAR(signs.at(halfway)[1].opacity, 0.5, 1e-9);
  EXPECT_LT(signs.next_change(halfway), halfway + 100ms);
  const auto gone = t0 + Signs::kHold + Signs::kFade;
  EXPECT_EQ(signs.at(gone).size(), 2u);
  EXPECT_EQ(signs.next_change(gone), Signs::Clock::time_point::max());

  signs.set_paused(false);
  signs.set_help("");
  EXPECT_TRUE(signs.at(gone).empty());
}

// A screen of w x h dots, each the last colour put there (0: none).
struct Screen {
  int w, h;
  std::vector<std::uint32_t> dots = std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h));
  void put(int x, int y, std::uint32_t rgb, int alpha) {
    ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h);
    ASSERT_GT(alpha, 0);
    dots[std::size_t(y) * std::size_t(w) + std::size_t(x)] = rgb | 0x1000000u;
  }
  SignBox painted() const {
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (dots[std::size_t(y) * std::size_t(w) + std::size_t(x)]) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    if (x1 == 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

TEST(Signs, PaintedInTheirBoxAtThePicturesScale) {
  const Sign sign{Sign::Place::top_left, {"AB"}, 1};
  const SignBox box = sign_box(sign);
  EXPECT_EQ(box.w, 2 * 8 + 2 * kSignPad);
  EXPECT_EQ(box.h, 16 + 2 * kSignPad);
  // At 640 x 480 the box itself, its glyph dots white: 'A' of the VGA font has its top row at
  // row 2 of the glyph, two dots wide in columns 3 and 4.
  Screen small{640, 480};
  paint_signs({sign}, 640, 480, Placement{0, 0, 640, 480}, [&](int x, int y, std::uint32_t c, int a) { small.put(x, y, c, a); });
  const SignBox painted = small.painted();
  EXPECT_EQ(painted.x, box.x);
  EXPECT_EQ(painted.y, box.y);
  EXPECT_EQ(painted.w, box.w);
  EXPECT_EQ(painted.h, box.h);
  const auto at = [&](const Screen& s, int x, int y) { return s.dots[std::size_t(y) * std::size_t(s.w) + std::size_t(x)] & 0xFFFFFFu; };
  EXPECT_EQ(at(small, box.x + kSignPad + 3, box.y + kSignPad + 2), 0xFFFFFFu);
  EXPECT_NE(at(small, box.x + kSignPad + 0, box.y + kSignPad + 2), 0xFFFFFFu);
  // A picture twice as large, letterboxed in a wider screen: the box twice as large, placed
  // within the picture.
  Screen large{1600, 960};
  const Placement place{160, 0, 1280, 960};
  paint_signs({sign}, large.w, large.h, place, [&](int x, int y, std::uint32_t c, int a) { large.put(x, y, c, a); });
  const SignBox big = large.painted();
  EXPECT_EQ(big.x, 160 + 2 * box.x);
  EXPECT_EQ(big.y, 2 * box.y);
  EXPECT_EQ(big.w, 2 * box.w);
  EXPECT_EQ(big.h, 2 * box.h);
  // Cut by the screen's edges, never past them (put asserts it).
  Screen tiny{100, 30};
  paint_signs({Sign{Sign::Place::centre, {"a long line of help, wider than the screen"}, 1}}, tiny.w, tiny.h,
              Placement{-270, -225, 640, 480}, [&](int x, int y, std::uint32_t c, int a) { tiny.put(x, y, c, a); });
  // Faded out: nothing.
  Screen faded{640, 480};
  paint_signs({Sign{Sign::Place::top, {"x"}, 0}}, 640, 480, Placement{0, 0, 640, 480},
              [&](int x, int y, std::uint32_t c, int a) { faded.put(x, y, c, a); });
  EXPECT_EQ(faded.painted().w, 0);
}

}  // namespace
}  // namespace host
