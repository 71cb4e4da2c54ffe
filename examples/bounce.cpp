// bounce: a program with music. The default tune plays through the kit while a ball of shaded
// balls bounces on a floor; each frame is drawn into the half of video memory not shown and
// then shown with StartOff, so no half-drawn frame is ever seen. A key ends it.
#include <cstdint>
#include <string>

#include <glimo/add2/shapes.h>
#include <glimo/add2/text.h>
#include <glimo/add2/vgamax.h>
#include <glimo/app/session.h>
#include <glimo/modkit/modkit.h>
#include <glimo/pc/data_files.h>
#include <glimo/pc/dos.h>

namespace {

constexpr std::uint16_t kHalf = 80 * 240;  // the second screen: memory rows 240 to 479

// Group 2 (entries 32-47) a red ramp for the balls, 16 the floor, 17 the text.
void Palette() {
  for (std::int16_t s = 0; s < 16; ++s) SetColor(32 + s, 16 + 47 * s / 15, 12 * s / 15, 8 * s / 15);
  SetColor(16, 10, 20, 30);
  SetColor(17, 50, 50, 60);
}

std::int16_t Light(std::int16_t, std::int16_t, std::int16_t) { return 17; }

[[noreturn]] void bounce(int, char**) {
  std::int16_t stat = 0;
  modinit();
  modvolume(255, 255, 255, 255);
  const std::string tune = pc::find_data_file("Dorp.mod", 52);
  modsetup(tune.c_str(), 4, 0, 22050, 7, &stat);  // loop the tune on the Sound Blaster, silent without it

  VGAMax();
  Line240();
  Palette();
  GetCharSet(6, 16);
  std::int16_t y = 40, speed = 0;
  for (int frame = 0; !pc::kbhit(); ++frame) {
    SOFF = std::uint16_t(frame % 2 ? kHalf : 0);  // Bar256 and Print3D256 add it to the byte offset
    Bar256(0, 0, 319, 219, 0);
    Bar256(0, 220, 319, 239, 16);
    Print3D256(8, 4, stat == 0 ? "bounce: the tune plays" : "bounce: no tune", Light);
    // PutBall writes the window without SOFF: its rows are counted from the half drawn into.
    const std::int16_t top = std::int16_t(y + (frame % 2 ? 240 : 0));
    for (std::int16_t j = 0; j < 3; ++j)
      for (std::int16_t i = 0; i < 3; ++i) PutBall(std::int16_t(148 + 8 * i), std::int16_t(top + 8 * j), 2);
    StartOff(SOFF);
    pc::delay(20);
    speed = std::int16_t(speed + 1);
    y = std::int16_t(y + speed / 2);
    if (y > 196) {  // the floor: back up with a little less
      y = 196;
      speed = std::int16_t(-speed * 9 / 10);
    }
  }
  pc::getch();
  SOFF = 0;
  modstop();
  pc::textmode(2);
  pc::exit(0);
}

constexpr app::Program kBounce{.name = "bounce", .main = bounce, .summary = "A ball bounces to the tune.\n",
                               .default_tune = "Dorp.mod"};

}  // namespace

int main(int argc, char** argv) { return app::run(argc, argv, kBounce); }
