// Start-up: the command line and the music set-up, the first steps of the show's main.
#pragma once

#include <cstdint>

// The set-up values of main that live for the whole program (the show reuses them to start
// the tune again).
struct StartUp {
  std::int16_t argc = 0;
  char md[41] = {};
  std::int16_t dev = 7;
  std::int16_t mix = 6000;
  std::int16_t vol = 255;
  std::int16_t stat = 0;
};

// Reads the command line, chooses the device, starts the tune. Returns only when the tune
// plays; every failure ends the program with its message and exit code.
void StartMusic(int argc, char** argv, StartUp& s);
