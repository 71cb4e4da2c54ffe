// A program of its own name on the run, for the tests of a program's identity: a frame on the
// planes, then a key (or five seconds) ends it with a line of text.
#include <cstdio>

#include "add2/shapes.h"
#include "add2/vgamax.h"
#include "app/session.h"
#include "pc/dos.h"

namespace {

[[noreturn]] void probe(int, char**) {
  VGAMax();
  Box3D256(40, 40, 120, 200, 15, 8);
  for (int i = 0; i < 250 && !pc::kbhit(); ++i) pc::delay(20);
  if (pc::kbhit()) pc::getch();
  pc::textmode(2);
  std::printf("probe ends");
  std::fflush(stdout);
  pc::exit(0);
}

constexpr app::Program kProbe{.name = "probe", .version = "9.8.7", .main = probe, .summary = "A probe.\n"};

}  // namespace

int main(int argc, char** argv) { return app::run(argc, argv, kProbe); }
