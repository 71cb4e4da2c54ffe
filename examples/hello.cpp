// hello: the shape of a program on the library. The unchained mode at 240 rows, a palette of
// two ramps, three text styles coloured by colour functions, a star and a frame, and a tick
// handler that makes the frame's colours run round. A key, or ten seconds, ends it.
#include <cmath>
#include <cstdint>

#include <glimo/add2/shapes.h>
#include <glimo/add2/text.h>
#include <glimo/add2/vgamax.h>
#include <glimo/app/session.h>
#include <glimo/pc/dos.h>
#include <glimo/pc/program.h>

namespace {

// Ticks since the handler went in; a program's globals start afresh at every program load.
std::int16_t Ticks = 0;
pc::InterruptHandler OldTick = nullptr;
const pc::ResetAtLoad kReset{[] {
  Ticks = 0;
  OldTick = nullptr;
}};

// 32-47 gold, dark to light; 48-63 a blue ramp; 64-79 the frame's colours, set by the tick.
void Palette() {
  for (std::int16_t i = 0; i < 16; ++i) {
    SetColor(32 + i, 20 + 43 * i / 15, 10 + 40 * i / 15, 0);
    SetColor(48 + i, 4 * i / 3, 4 * i / 3, 21 + 42 * i / 15);
  }
}

// Each tick moves a bright band one entry along the frame's 16 colours.
void Tick() {
  ++Ticks;
  for (std::int16_t i = 0; i < 16; ++i) {
    const std::int16_t light = (i - Ticks) % 16 == 0 ? 63 : 16;
    SetColor(64 + i, light, light, 0);
  }
}

// Colour functions: gold by row, the glyph blue with a gold edge, white on a dark edge.
std::int16_t Gold(std::int16_t, std::int16_t, std::int16_t oy) { return std::int16_t(47 - oy / 2); }
std::int16_t BlueGold(std::int16_t o, std::int16_t, std::int16_t oy) { return o ? std::int16_t(48 + oy / 2) : 44; }
std::int16_t Raised(std::int16_t o, std::int16_t, std::int16_t) { return o ? 15 : 8; }

[[noreturn]] void hello(int, char**) {
  VGAMax();
  Line240();
  Palette();
  GetCharSet(6, 16);
  Print256(8, 8, "Hello from the planes", Gold);
  SPrint256(8, 36, "Shaded text", BlueGold);
  Print3D256(8, 82, "and raised text", Raised);

  std::int16_t star[22];
  for (int k = 0; k <= 10; ++k) {
    const double a = 3.14159265 * (k % 10) / 5, r = k % 2 ? 30 : 70;
    star[2 * k] = std::int16_t(230 + r * std::sin(a));
    star[2 * k + 1] = std::int16_t(160 - r * std::cos(a));
  }
  SPoly256(star, 10, 40);
  WriteMode(0);  // the fill leaves write mode 1
  for (std::int16_t i = 0; i < 8; ++i) Box3D256(8 + 2 * i, 120 + 2 * i, 120 - 2 * i, 230 - 2 * i, 64 + 2 * i, 65 + 2 * i);

  // The tick writes the DAC's index: the frame's colours are all the program's from here on.
  OldTick = pc::getvect(0x1C);
  pc::setvect(0x1C, Tick);
  while (!pc::kbhit() && Ticks < 182) pc::delay(20);
  pc::setvect(0x1C, OldTick);
  if (pc::kbhit()) pc::getch();
  pc::textmode(2);
  pc::exit(0);
}

constexpr app::Program kHello{.name = "hello", .main = hello, .summary = "Text styles, a star and a frame on the planes.\n"};

}  // namespace

int main(int argc, char** argv) { return app::run(argc, argv, kHello); }
