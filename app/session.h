// One run of a program on the modelled PC with the whole command line and host: the window or
// the terminal's picture, real or virtual time, screenshots, scripted keys, the sound file, the
// video file, the port trace, a live start part way in and the viewer's keys. The show starts
// through it, and so can any other program written for the machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// What the run needs to know of the program it starts.
struct Program {
  const char* name = "glimo";  // in messages and the usage line
  // Runs on the modelled PC with the program's own arguments (argv[0] its name) and ends through
  // the machine's exit; never returns.
  void (*main)(int argc, char** argv) = nullptr;
  // Its arguments in the usage line ("[TUNE [MIXRATE [VOLUME]]]"), the line of --help on what it
  // does.
  const char* arguments = "";
  const char* summary = "";
  // The text of --help on the program's own arguments (between the usage line and the options).
  const char* arguments_help = "";
  // The data file the program reads without arguments (the outputs are checked against it), or
  // nullptr; and whether its first argument names a file it reads (checked the same way).
  const char* default_tune = nullptr;
  bool first_argument_is_a_file = false;
  // How long the program runs when no key ends it, what a video file's progress counts to (0:
  // the show's length); the times at which its steps begin, where the viewer's Page Down and
  // Page Up land, and the viewer's sign for the step at a time (nullptr: the show's lines).
  std::int64_t length_ns = 0;
  const std::vector<std::int64_t>& (*steps_ns)() = nullptr;
  std::string (*step_sign)(std::int64_t t_ns) = nullptr;
  // The window's icon, kIconSize x kIconSize pixels 0xAARRGGBB, drawn before the run's own load
  // (it may load the machine to draw it); nullptr: the window has none of its own.
  std::vector<std::uint32_t> (*icon)() = nullptr;
};

inline constexpr int kIconSize = 64;

// Parses the command line, runs the program with everything it asks for and returns the
// process's exit code.
int run(int argc, char** argv, const Program& program);

}  // namespace app
