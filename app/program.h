// What a run needs to know of the program it starts on the modelled PC: its name, its main, its
// help text, its length, its steps and signs for the viewer's seeks, its icon; and where a seek
// of a number of steps lands, what the sign says, the program's steps or the show's lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace app {

// What a program says of its positional arguments: an error refuses the run (exit 64), the
// warnings are said and the run goes on.
struct ArgumentCheck {
  std::string error;
  std::vector<std::string> warnings;
};

// What the run needs to know of the program it starts.
struct Program {
  // The program's name and version: in every message ("NAME: ..."), --version, --help, the
  // window's and the terminal's title, the keys hint and the snapshots' names (NAME-0001.png).
  // A version of nullptr is the library's.
  const char* name = "program";
  const char* version = nullptr;
  // Runs on the modelled PC with the program's own arguments (argv[0] its name) and ends through
  // the machine's exit; never returns.
  void (*main)(int argc, char** argv) = nullptr;
  // Its arguments in the usage line ("[TUNE [MIXRATE [VOLUME]]]"), the line of --help on what it
  // does.
  const char* arguments = "";
  const char* summary = "";
  // The text of --help on the program's own arguments (between the usage line and the options),
  // and on its own exit codes ("1 tune could not be started, ").
  const char* arguments_help = "";
  const char* exit_codes = "";
  // What keys other than the viewer's do, in the keys hint at the start and --help.
  const char* other_keys = "any other key goes to the program";
  // The host's options it does not take ("--wav"): refused as unknown and left out of --help.
  std::span<const char* const> options_not_taken{};
  // Checks the program's positional arguments before the run, as the options are checked.
  // nullptr: a program that names no `arguments` and reads no file from the first takes none;
  // any other is given them all.
  ArgumentCheck (*check_arguments)(const std::vector<std::string>& arguments) = nullptr;
  // The data file the program reads without arguments (the outputs are checked against it), or
  // nullptr; and whether its first argument names a file it reads (checked the same way).
  const char* default_tune = nullptr;
  bool first_argument_is_a_file = false;
  // The program's own data folders, which pc::find_data_file searches (after the current
  // directory) before glimo's: each relative to the folder of the program's executable
  // ("../share/hello" for an install of bin/hello beside share/hello/), or absolute.
  std::span<const char* const> data_dirs = {};
  // How long the program runs when no key ends it, what a video file's progress counts to and its
  // size is estimated for (0: not known, then --end is taken, or nothing); the times at which its steps begin, where the viewer's Page Down and
  // Page Up land, and the viewer's sign for the step at a time (nullptr: the show's lines).
  std::int64_t length_ns = 0;
  const std::vector<std::int64_t>& (*steps_ns)() = nullptr;
  std::string (*step_sign)(std::int64_t t_ns) = nullptr;
  // The window's icon, kIconSize x kIconSize pixels 0xAARRGGBB, drawn before the run's own load
  // (it may load the machine to draw it); nullptr: the window has none of its own.
  std::vector<std::uint32_t> (*icon)() = nullptr;
};

inline constexpr int kIconSize = 64;

// Where a seek of `steps` from the step shown at t_ns lands (-1: past the last step), and the
// viewer's sign for the step at t_ns: the program's steps, or the show's lines.
std::int64_t seek_target(const Program& program, std::int64_t t_ns, int steps);
std::string step_sign(const Program& program, std::int64_t t_ns);
// The part of a link to the moment t_ns after '#': "line=N" where a seek of the show's lines
// lands on line N of its stage loop, else "t=SECONDS".
std::string moment_link(const Program& program, std::int64_t t_ns);

}  // namespace app
