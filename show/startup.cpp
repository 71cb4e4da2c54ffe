// Start-up: the command line (tune, mix rate, volume), the device menu when there is none,
// and the start of the tune, with the three ways that can fail.
#include "show/startup.h"

#include <cstdio>
#include <cstring>

#include "modkit/modkit.h"
#include "pc/data_files.h"
#include "pc/dos.h"
#include "pc/quote.h"
#include "pc/console.h"

namespace {

constexpr std::size_t kMdChars = sizeof(StartUp::md) - 1;

[[noreturn]] void Quit(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  pc::exit(code);
}

// The show's word on a tune the kit did not start, then the kit's on why.
[[noreturn]] void Refused(const char* md) {
  std::fflush(stdout);
  if (const std::string why = modkit::refused_tune(); !why.empty())
    pc::say("cannot play %s: %s", pc::quoted(md).c_str(), why.c_str());
  Quit(1);
}

// The default tune: here in the current directory, else where the program keeps its data.
void DefaultTune(char* md) {
  const std::string found = pc::find_data_file("Dorp.mod", kMdChars);
  std::strcpy(md, found.empty() ? "Dorp.mod" : found.c_str());
}

}  // namespace

void StartMusic(int argc, char** argv, StartUp& s) {
  s.argc = std::int16_t(argc - 1);
  modinit();
  if (s.argc == 0) {
    moddevice(&s.dev);
  } else {
    s.dev = 7;
  }
  if (s.dev == 255) Quit(2);

  if (s.argc >= 1) {
    if (std::strlen(argv[1]) > kMdChars) {
      // A path whose last part would fit: the way round it is a run from the tune's folder.
      const char* slash = std::strrchr(argv[1], '/');
      const bool name_fits = slash && slash[1] != '\0' && std::strlen(slash + 1) <= kMdChars;
      pc::say("the tune file name %s is longer than %zu characters%s", pc::quoted(argv[1]).c_str(), kMdChars,
              name_fits ? (" (start " + pc::program_name() + " in the tune's folder and give its name alone)").c_str()
                        : "");
      Quit(1);
    }
    std::strcpy(s.md, argv[1]);
  } else {
    DefaultTune(s.md);
  }
  s.mix = s.argc >= 2 ? std::int16_t(pc::atol(argv[2])) : std::int16_t(6000);
  s.vol = s.argc >= 3 ? std::int16_t(pc::atol(argv[3])) : std::int16_t(255);

  modvolume(s.vol, s.vol, s.vol, s.vol);
  modsetup(s.md, 4, 0, std::uint16_t(s.mix), s.dev, &s.stat);
  std::printf("\n");
  switch (s.stat) {
    case 1:
      std::printf("Not a mod!\n");
      Refused(s.md);
    case 2:
      std::printf("Already playing!\n");
      Refused(s.md);
    case 4:
      std::printf("Out of memory!\n");
      Refused(s.md);
    default:
      std::fflush(stdout);
      break;
  }
}
