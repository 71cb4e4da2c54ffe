// The show on a fresh modelled PC, in this process: the adapter's registers, video memory and
// DAC at chosen moments of the run, and the state it leaves behind on its ways out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "add2/timer.h"
#include "add2/vgamax.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "show/palette1.h"
#include "show/script.h"
#include "show/show_model.h"
#include "show/showmain.h"

namespace {

using namespace show_model;

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kStagesMs = 24038;  // the stage loop starts here (see the run test)

// Pixel (x, memory row m) of the planes: plane x mod 4, byte 80 m + x / 4.
int pixel(const pc::vga::Adapter& a, int x, int m) { return a.plane(x % 4, std::uint32_t(80 * m + x / 4)); }

class ShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::load_program();
    std::strcpy(setup_.md, "no-such-tune.mod");  // the restart at stage 8 fails and is ignored
  }

  // Checks to run on the first frame at or after a time (ms on the show's clock).
  void at(std::int64_t ms, std::function<void(const pc::vga::Adapter&)> check) { checks_.emplace(ms * kMs, check); }

  // Runs the show to its end; returns its exit code and what it printed.
  int run(std::string& out) {
    pc::set_frame_hook([this](std::int64_t frame, const pc::vga::Adapter& a) {
      while (!checks_.empty() && checks_.begin()->first <= pc::frame_start_ns(frame)) {
        checks_.begin()->second(a);
        checks_.erase(checks_.begin());
      }
    });
    int code = -1;
    testing::internal::CaptureStdout();
    try {
      RunShow(setup_);
    } catch (const pc::ExitRequest& e) {
      code = e.code;
    }
    out = testing::internal::GetCapturedStdout();
    pc::set_frame_hook(nullptr);
    EXPECT_TRUE(checks_.empty()) << "the show ended before some checks";
    return code;
  }

  StartUp setup_;
  std::multimap<std::int64_t, std::function<void(const pc::vga::Adapter&)>> checks_;
};

TEST_F(ShowTest, DisplaySetUpBeforeTheFirstTick) {
  at(33, [](const pc::vga::Adapter& a) {  // the first tick falls at 54.9 ms
    EXPECT_TRUE(a.graphics());
    EXPECT_EQ(a.seq(4), 0x06);
    EXPECT_EQ(a.crtc(9) & 0x80, 0x80);  // scan doubling
    EXPECT_EQ(a.line_compare(), 416);
    EXPECT_EQ(a.display_start(), 2560);
    EXPECT_EQ(a.gc(5) & 3, 0);  // ball text left write mode 0 behind the clear's write mode 1
    for (int i = 0; i < 768; ++i) ASSERT_EQ(a.dac(i / 3, i % 3), Palette1[i]) << i;
    int title = 0;
    for (int m = 32; m < 480; ++m)
      for (int x = 0; x < 320; ++x) {
        const int t = title_colour(x, m);
        ASSERT_EQ(pixel(a, x, m), t < 0 ? 0 : t) << x << "," << m;
        title += t >= 0;
      }
    EXPECT_GT(title, 1000);
    EXPECT_EQ(pc::getvect(0x1C), &Timer);
  });
  at(60, [](const pc::vga::Adapter& a) { EXPECT_EQ(a.display_start(), 1360); });
  pc::schedule_key(100 * kMs, ' ');
  std::string out;
  EXPECT_EQ(run(out), 0);
}

TEST_F(ShowTest, StagePaintingsAndPaletteLoads) {
  auto bands = [](const pc::vga::Adapter& a, const std::function<int(int)>& colour, bool title) {
    for (int m = 32; m < 484; ++m)
      for (int x = 0; x < 320; ++x) {
        const int t = title ? title_colour(x, m) : -1;
        const int want = t >= 0 ? t : painted(m) ? colour(m) : 0;
        ASSERT_EQ(pixel(a, x, m), want) << x << "," << m;
      }
  };
  at(kStagesMs + 1500, [&](const pc::vga::Adapter& a) {
    bands(a, [](int m) { return 64 + red_step(m); }, false);
    for (int i = 128; i < 192; ++i) ASSERT_EQ(a.dac(i, 0), Palette1[3 * i]) << i;
  });
  at(kStagesMs + 3 * 3000 + 1500, [&](const pc::vga::Adapter& a) {
    bands(a, [](int m) { return 128 + grey_step(m); }, false);
    for (int j = 0; j < 64; ++j)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(a.dac(128 + j, c), j) << j;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(a.dac(192, c), Palette1[3 * 192 + c]);
  });
  at(kStagesMs + 8 * 3000 + 1500, [&](const pc::vga::Adapter& a) {
    bands(a, [](int m) { return 128 + grey_step(m); }, true);
    for (int j = 0; j < 64; ++j) {
      ASSERT_EQ(a.dac(128 + j, 0), 0);
      ASSERT_EQ(a.dac(128 + j, 1), 0);
      ASSERT_EQ(a.dac(128 + j, 2), j);
    }
    EXPECT_EQ(a.dac(127, 0), 60);
  });
  pc::schedule_key((kStagesMs + 9 * 3000) * kMs, ' ');
  std::string out;
  EXPECT_EQ(run(out), 0);
  EXPECT_EQ(out, "WOW!!, That was a fantastic demo!");
}

// Stage 127 ends the show before its line: nothing is left in the bright colour, and the
// tick handler is gone.
TEST_F(ShowTest, TheEndAtStage127) {
  const pc::InterruptHandler bios = pc::getvect(0x1C);
  std::int16_t top_min = 32767, top_max = -32768;
  bool reached_top = false;
  at(kStagesMs + 126 * 3000 + 1500, [](const pc::vga::Adapter& a) {
    const Pixels lit = line_pixels(ShowText[126]);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(a, x, y) == 31, lit.count({x, y}) == 1) << x << "," << y;
  });
  // Every frame from the second leg of the bounce on shows a start between its limits.
  for (std::int64_t ms = 7000; ms < kStagesMs + 126 * 3000; ms += 997)
    at(ms, [&](const pc::vga::Adapter& a) {
      if (a.display_start() == 10320) reached_top = true;
      if (!reached_top) return;
      top_min = std::min<std::int16_t>(top_min, std::int16_t(a.display_start()));
      top_max = std::max<std::int16_t>(top_max, std::int16_t(a.display_start()));
    });
  // Stages 9 to 74 and 76 to 126 only show their line: memory below the text rows stays as
  // stage 8 and stage 75 left it.
  std::map<int, std::vector<std::uint8_t>> below_text;
  for (int d : {9, 74, 76, 126})
    at(kStagesMs + d * 3000 + 1500, [&below_text, d](const pc::vga::Adapter& a) {
      for (int p = 0; p < 4; ++p) {
        const std::vector<std::uint8_t> plane = a.plane_bytes(p);
        below_text[d].insert(below_text[d].end(), plane.begin() + 80 * 33, plane.end());
      }
    });
  std::string out;
  EXPECT_EQ(run(out), 0);
  EXPECT_EQ(out, "WOW!!, That was a fantastic demo!");
  EXPECT_TRUE(below_text[9] == below_text[74]);
  EXPECT_FALSE(below_text[74] == below_text[76]);
  EXPECT_TRUE(below_text[76] == below_text[126]);
  EXPECT_EQ(pc::now_ns() / kMs, kStagesMs + 127 * 3000 - 1);
  EXPECT_FALSE(pc::adapter().graphics());
  EXPECT_EQ(pc::getvect(0x1C), bios);
  const pc::vga::Adapter& a = pc::adapter();
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 320; ++x) {
      const int c = pixel(a, x, y);
      ASSERT_TRUE(c == 0 || (y < 16 && c == 18)) << x << "," << y << ": " << c;
    }
  EXPECT_TRUE(reached_top);
  EXPECT_GE(top_min, 2480);
  EXPECT_LE(top_max, 10320);
}

// A key before the first intro line: the tick handler is removed at once and taken off again
// on the way out; the clock shows the single 3-second pause.
TEST_F(ShowTest, KeyBeforeTheIntro) {
  const pc::InterruptHandler bios = pc::getvect(0x1C);
  pc::schedule_key(0, 'x');
  at(40, [&](const pc::vga::Adapter& a) {
    EXPECT_EQ(pc::getvect(0x1C), bios);
    for (int p = 0; p < 4; ++p)
      for (std::uint32_t o = 0; o < pc::vga::kPlaneSize; ++o) ASSERT_EQ(a.plane(p, o), 0);
  });
  std::string out;
  EXPECT_EQ(run(out), 0);
  EXPECT_EQ(out, "WOW!!, That was a fantastic demo!");
  EXPECT_EQ(cnt, 0);
  EXPECT_EQ(pc::getvect(0x1C), bios);
  EXPECT_LT(pc::now_ns(), 3100 * kMs);
  EXPECT_EQ(pc::kbhit(), 0);  // the key was taken
}

}  // namespace
