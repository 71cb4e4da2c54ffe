// A small program on the library for the tests of how a run ends: it plays the tune its second
// argument names (when there is one), draws a box, then half a second in waits for a key the
// way its first argument says (`poll`: kbhit and delay in a loop, `getch`) or lets its main
// return (`returns`). A key ends it with exit status 0.
#include <cstdint>
#include <cstring>

#include "add2/shapes.h"
#include "add2/vgamax.h"
#include "app/session.h"
#include "modkit/modkit.h"
#include "pc/dos.h"

namespace {

void ends(int argc, char** argv) {
  const char* way = argc > 1 ? argv[1] : "";
  if (argc > 2) {
    std::int16_t stat = 0;
    modinit();
    modsetup(argv[2], 4, 0, 8000, 7, &stat);
  }
  VGAMax();
  Line240();
  SetColor(40, 63, 40, 0);
  Bar256(40, 40, 279, 199, 40);
  pc::delay(500);
  if (std::strcmp(way, "returns") == 0) return;
  if (std::strcmp(way, "poll") == 0)
    while (!pc::kbhit()) pc::delay(10);
  pc::getch();
  pc::textmode(2);
  pc::exit(0);
}

constexpr app::Program kEnds{.name = "ends", .main = ends, .arguments = "poll|getch|returns [TUNE]",
                             .summary = "Draws a box, then waits for a key or returns.\n"};

}  // namespace

int main(int argc, char** argv) { return app::run(argc, argv, kEnds); }
