// The tick handler on the modelled PC: installed with TimerOn, driven by the machine's timer in
// virtual time (a tick every 65536 / 1193182 s), removed with TimerOff.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "add2/timer.h"
#include "add2/vgamax.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::load_program();
    VGAMax();
    // Every entry distinct, so a stray write shows.
    for (int i = 0; i < 768; ++i) pattern_[i] = std::uint8_t((i * 7 + 3) & 63);
    SetPal(pattern_);
    StartOff(2560);
  }

  // Waits in 1 ms steps until the handler has run n more times.
  static void run_ticks(int n) {
    for (int i = 0; i < n; ++i) {
      const std::int16_t before = Count;
      for (int ms = 0; Count == before; ++ms) {
        ASSERT_LT(ms, 1000) << "no tick";
        pc::delay(1);
      }
    }
  }

  static int dac(int i, int c) { return pc::adapter().dac(i, c); }

  std::uint8_t pattern_[768];
};

TEST_F(TimerTest, FirstTickMovesTheStartTo1360) {
  TimerOn();
  pc::delay(10);
  EXPECT_EQ(pc::adapter().display_start(), 2560);
  EXPECT_EQ(cnt, 0);
  pc::delay(45);  // the first tick falls at 54.9 ms
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(Count, 1);
  EXPECT_EQ(pc::adapter().display_start(), 1360);
}

TEST_F(TimerTest, StartBouncesBetweenItsLimits) {
  TimerOn();
  std::vector<int> starts;
  for (int i = 0; i < 113 + 3 * 98; ++i) {
    run_ticks(1);
    starts.push_back(pc::adapter().display_start());
  }
  for (int i = 0; i < 113; ++i) ASSERT_EQ(starts[i], 1360 + 80 * i) << i;
  for (int i = 113; i < 113 + 98; ++i) ASSERT_EQ(starts[i], 10320 - 80 * (i - 112)) << i;
  EXPECT_EQ(starts[112 + 98], 2480);
  for (int i = 113 + 98; i < 113 + 2 * 98; ++i) ASSERT_EQ(starts[i], 2480 + 80 * (i - 112 - 98)) << i;
  EXPECT_EQ(starts[112 + 2 * 98], 10320);
  EXPECT_EQ(starts[112 + 3 * 98], 2480);
  for (std::size_t i = 113; i < starts.size(); ++i) {
    EXPECT_LE(starts[i], 10320);
    EXPECT_GE(starts[i], 2480);
  }
}

TEST_F(TimerTest, SloganAndWaterColoursAtTheFirstTick) {
  TimerOn();
  run_ticks(1);  // cnt = 1, n = 1
  for (int a = 0; a < 16; ++a) {
    EXPECT_EQ(dac(196 + a, 1), a ^ 1) << a;  // green: a / 1 XOR 1
    EXPECT_EQ(dac(196 + a, 0), ((a + 1) ^ 1) & 63) << a;
  }
  EXPECT_EQ(dac(196, 2), 62);  // (0 + 1) XOR (0 - 1) = 01h XOR FFh, 6 bits kept
  EXPECT_EQ(dac(201, 0), 7);
  EXPECT_EQ(dac(201, 2), 2);   // 6 XOR 4
  EXPECT_EQ(dac(213, 2), 34);  // ((2 XOR 0) AND 1Fh) + 20h
  EXPECT_EQ(dac(227, 2), 62);  // ((16 XOR 14) AND 1Fh) + 20h
  for (int i = 213; i < 228; ++i) {
    EXPECT_EQ(dac(i, 0), 0);
    EXPECT_EQ(dac(i, 1), 0);
  }
}

TEST_F(TimerTest, GreenDuringTheFirstTicksAndAfter) {
  TimerOn();
  run_ticks(15);  // cnt = 15: a / 15 is 1 for a = 15 only
  for (int a = 0; a < 15; ++a) EXPECT_EQ(dac(196 + a, 1), 15) << a;
  EXPECT_EQ(dac(211, 1), 1 ^ 15);
  run_ticks(1);  // cnt = 16: the quotient is 0 for every entry
  for (int a = 0; a < 16; ++a) EXPECT_EQ(dac(196 + a, 1), 16) << a;
  EXPECT_EQ(dac(199, 0), 3);   // (3 + 16) XOR 16
  EXPECT_EQ(dac(199, 2), 32);  // 13h XOR F3h = E0h, 6 bits kept
  run_ticks(64);  // cnt = 80: n = 80, whose low 6 bits are 16
  for (int a = 0; a < 16; ++a) EXPECT_EQ(dac(196 + a, 1), 16) << a;
}

TEST_F(TimerTest, OtherEntriesUntouched) {
  TimerOn();
  run_ticks(40);
  for (int i = 0; i < 256; ++i) {
    if ((i >= 196 && i <= 211) || (i >= 213 && i <= 227)) continue;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(dac(i, c), pattern_[3 * i + c]) << i << "," << c;
  }
}

// After 65536 ticks the count is 0 again, and the slogan green would divide by it.
TEST_F(TimerTest, CountWrappingToZero) {
  TimerOn();
  cnt = -2;
  run_ticks(1);  // cnt = -1: a / -1 = -a, n = FFh
  EXPECT_EQ(dac(196, 1), 63);  // 00h XOR FFh
  EXPECT_EQ(dac(201, 1), 4);   // FBh XOR FFh
  run_ticks(1);  // cnt = 0: the quotient is taken as 0
  EXPECT_EQ(cnt, 0);
  for (int a = 0; a < 16; ++a) EXPECT_EQ(dac(196 + a, 1), 0) << a;
  run_ticks(1);
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(dac(205, 1), 9 ^ 1);
}

TEST_F(TimerTest, TimerOffRestoresTheVectorAndIsHarmlessTwice) {
  const pc::InterruptHandler bios = pc::getvect(0x1C);
  ASSERT_NE(bios, nullptr);
  TimerOn();
  EXPECT_EQ(pc::getvect(0x1C), &Timer);
  EXPECT_EQ(Vect1, bios);
  run_ticks(3);
  TimerOff();
  TimerOff();
  EXPECT_EQ(pc::getvect(0x1C), bios);
  const std::int16_t c = cnt, p = P;
  pc::delay(1000);
  EXPECT_EQ(cnt, c);
  EXPECT_EQ(P, p);
  EXPECT_EQ(pc::adapter().display_start(), p);
}

TEST_F(TimerTest, TimerOffBeforeTimerOnLeavesTheVectorAlone) {
  const pc::InterruptHandler bios = pc::getvect(0x1C);
  TimerOff();
  EXPECT_EQ(pc::getvect(0x1C), bios);
  pc::delay(200);  // ticks still find a handler to call
  EXPECT_EQ(cnt, 0);
}

// Holding interrupts off defers a tick to the enable, so a DAC load cannot be split.
TEST_F(TimerTest, TickHeldOffUntilEnable) {
  TimerOn();
  pc::disable();
  pc::delay(60);
  EXPECT_EQ(cnt, 0);
  pc::enable();
  EXPECT_EQ(cnt, 1);
}

}  // namespace
