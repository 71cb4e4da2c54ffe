// Placeholder start-up until the music kit lands.
#include "show/startup.h"

#include <cstring>

void StartMusic(int argc, char** argv, StartUp& s) {
  s.argc = std::int16_t(argc - 1);
  std::strcpy(s.md, "Dorp.mod");
  (void)argv;
}
