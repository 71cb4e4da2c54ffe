// The command line: the show's positional arguments and the host's options beside them. Every
// option is one row of a table (its name, the kind of value it takes, its help text and what it
// sets); the parser, --help and the README's option table all follow that table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class Video { automatic, window, terminal, none };
// How the mixer reads a sample between its points (the kit's choice of the same name).
enum class Interpolation { nearest, linear, spline };

struct Screenshot {
  std::int64_t at_ns;
  std::string path;
};

struct Options {
  bool fast = false;
  Video video = Video::automatic;
  bool fullscreen = false;
  bool integer_scale = false;
  std::vector<Screenshot> screenshots;
  std::vector<std::int64_t> keys_at_ns;
  std::string wav_path;
  // A video file of the run (implies virtual time), its picture size, and the part of the show
  // it holds: from start_ns up to end_ns, where the run ends (negative: the program's end).
  std::string video_file;
  int video_width = 640;
  int video_height = 480;
  bool video_size_given = false;  // --video-size was typed, so a video file must be there too
  std::int64_t start_ns = 0;
  std::int64_t end_ns = -1;
  std::int64_t duration_ns = -1;  // --duration, turned into end_ns once every option is read
  std::string trace_ports_path;  // empty: no trace
  std::optional<int> separation;  // stereo separation of the card's mix, percent
  std::optional<Interpolation> interpolation;  // unset: the kit's own default
  bool help = false;
  bool version = false;
  std::vector<std::string> positional;  // TUNE, MIXRATE, VOLUME: the show's own argv[1..]
};

// One option of the command line.
struct Option {
  const char* name;   // "--video"
  const char* value;  // the value as help names it ("window|terminal|none"); nullptr: takes none
  const char* help;   // one sentence or two for --help, wrapped there
  // Sets what the option sets from its value (empty when it takes none); returns an error
  // message, empty when the value was taken.
  std::string (*set)(Options& o, std::string_view value);
  const char* alias = nullptr;  // another spelling ("-h")
};

// Every option, in the order --help and the README list them.
std::span<const Option> option_table();

// How the option is written with its value: "--video=window|terminal|none", "--fast".
std::string synopsis(const Option& option);

// Parses argv; the options named in `not_taken` are unknown. On a bad option returns nullopt with
// a message in `error`.
std::optional<Options> parse_options(int argc, char** argv, std::string& error,
                                     std::span<const char* const> not_taken = {});

// The --help text, options made from the table.
struct UsageText {
  const char* name;            // the program's
  const char* arguments;       // the program's arguments in the usage line
  const char* summary;         // a line on what it does
  const char* arguments_help;  // lines on its arguments
  const char* exit_codes;      // its own exit codes, each followed by ", "
  const char* other_keys;      // what keys other than the viewer's do
  std::span<const char* const> not_taken;  // the options it does not take
};
std::string usage(const UsageText& program);

// `text` broken at spaces into lines of at most `width` characters, each after the first begun
// with `indent` spaces.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width);

}  // namespace app
