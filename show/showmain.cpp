// The show's main: start-up, the display set-up and title, the intro, then one script line per
// stage with the stage table's paintings, palette loads and the tune's restart, until stage 127
// or a key press noticed between stages.
#include "show/showmain.h"

#include <cstdio>
#include <cstdlib>

#include "add2/text.h"
#include "add2/timer.h"
#include "add2/vgamax.h"
#include "modkit/modkit.h"
#include "pc/dos.h"
#include "show/colours.h"
#include "show/palette1.h"
#include "show/script.h"

namespace {

// Every way out of graphics: the tick handler off, text mode, the closing line (no line end;
// flushed before the music is stopped), the music off.
[[noreturn]] void Finish() {
  TimerOff();
  pc::textmode(0);
  std::printf("WOW!!, That was a fantastic demo!");
  std::fflush(stdout);
  modstop();
  pc::exit(0);
}

// A background of horizontal bands over y = 32 to 479, one Point at a time, rows top to bottom.
template <typename Colour>
void PaintBands(Colour colour) {
  for (std::int16_t y = 32; y < 480; ++y)
    for (std::int16_t x = 0; x < 320; ++x) Point(x, y, colour(y));
}

// DAC entries 128-191 as a 64-step ramp. The tick writes the same DAC index register, so the
// load runs with the tick held off: a tick inside it would send the rest to the wrong entries.
void LoadRamp(bool red_green) {
  pc::disable();
  pc::outportb(0x3C8, 128);
  for (std::uint8_t j = 0; j < 64; ++j) {
    pc::outportb(0x3C9, red_green ? j : 0);
    pc::outportb(0x3C9, red_green ? j : 0);
    pc::outportb(0x3C9, j);
  }
  pc::enable();
}

// The red ramp 64-79: 79 where y mod 30 = 0, black 64 where it is 15.
void RedBands(StartUp&) {
  PaintBands([](std::int16_t y) { return std::int16_t(64 + std::abs(15 - y % 30)); });
}

// Entries 128-191 become a grey ramp, painted in bands of 126 rows over the red ones.
void GreyBands(StartUp&) {
  LoadRamp(true);
  PaintBands([](std::int16_t y) { return std::int16_t(128 + std::abs(63 - y % 126)); });
}

// The grey bands turn blue by their palette alone; the title again; the tune from the start,
// its status not looked at (the show goes on silent if it cannot start).
void BlueBandsAndTune(StartUp& s) {
  LoadRamp(false);
  BPrint256(0, 128, "GLIMO", funcb);
  modsetup(s.md, 4, 0, std::uint16_t(s.mix), s.dev, &s.stat);
}

void Slogan(StartUp&) { SPrint256(0, 164, "  It's Fantastic", func); }

void TheEnd(StartUp&) { Finish(); }

// The stages with extra work before their line; every other stage only shows its line.
struct Stage {
  std::int16_t d;
  void (*work)(StartUp&);
};
constexpr Stage kStages[] = {{0, RedBands}, {3, GreyBands}, {8, BlueBandsAndTune}, {75, Slogan}, {127, TheEnd}};

void StageWork(std::int16_t d, StartUp& s) {
  for (const Stage& stage : kStages)
    if (stage.d == d) stage.work(s);
}

}  // namespace

void Dorp1() {
  TimerOn();
  pc::delay(10);
  for (std::int16_t d = 0; d < 7; ++d) {
    if (pc::kbhit()) {
      TimerOff();
      return;
    }
    SOFF = 0;
    Print256(0, 0, IntroText[d], func2);
    pc::delay(3000);
    Print256(0, 0, IntroText[d], func3);
  }
  // The normal end keeps the tick handler for the stage loop.
}

[[noreturn]] void RunShow(StartUp& s) {
  // All CRTC and palette work of the main flow happens here, before the tick handler exists.
  VGAMax();
  SetPal(Palette1);
  Line240();
  LineCompare(416);
  ClearMem(0, -1);  // bytes 0 to 65535 of every plane; leaves write mode 1
  GetCharSet(6, 16);
  BPrint256(0, 128, "GLIMO", funcb);
  StartOff(2560);
  Dorp1();
  modstop();
  ClearMem(0, -1);
  WriteMode(0);
  std::int16_t d = 0;
  pc::delay(3000);
  while (!pc::kbhit()) {
    SOFF = 1280;  // the stage's extra work lands four memory rows lower
    StageWork(d, s);
    SOFF = 0;
    Print256(0, 0, ShowText[d], func2);
    if (d > 15) WPrint256(0, 16, ShowText[d], func2w);
    pc::delay(3000);
    Print256(0, 0, ShowText[d], func3);
    if (d > 15) WPrint256(0, 16, ShowText[d], func3w);
    ++d;
  }
  pc::getch();
  Finish();
}

[[noreturn]] void showmain(int argc, char** argv) {
  StartUp s;
  StartMusic(argc, argv, s);
  RunShow(s);
}
