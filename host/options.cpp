#include "host/options.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace host {

namespace {

// Seconds written in decimal (digits, at most one point: "16", "2.5", ".5"), up to a million,
// to nanoseconds. No sign, exponent, hexadecimal or "inf".
bool parse_seconds(std::string_view text, std::int64_t& ns) {
  int digits = 0, points = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  if (digits == 0 || points > 1) return false;
  const std::string s(text);
  const double v = std::strtod(s.c_str(), nullptr);
  if (!(v <= 1e6)) return false;
  ns = std::int64_t(std::llround(v * 1e9));
  return true;
}

// A whole number of percent, 0 to 100.
bool parse_percent(std::string_view text, int& percent) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  percent = std::stoi(std::string(text));
  return percent <= 100;
}

// After the tune, "-5" is a mix rate or a volume (read as the show reads numbers), not an option.
bool negative_number(std::string_view arg) { return arg.size() >= 2 && arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9'; }

}  // namespace

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options o;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_done || arg.size() < 2 || arg[0] != '-' || (!o.positional.empty() && negative_number(arg))) {
      o.positional.emplace_back(arg);
      continue;
    }
    const auto eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : arg.substr(eq + 1);
    const bool has_value = eq != std::string_view::npos;
    auto needs_value = [&]() {
      if (has_value && !value.empty()) return true;
      error = "option '" + std::string(name) + "' needs a value (" + std::string(name) + "=...)";
      return false;
    };
    auto takes_none = [&]() {
      if (!has_value) return true;
      error = "option '" + std::string(name) + "' takes no value";
      return false;
    };

    if (arg == "--") {
      options_done = true;
    } else if (name == "--help" || name == "-h") {
      if (!takes_none()) return std::nullopt;
      o.help = true;
    } else if (name == "--version") {
      if (!takes_none()) return std::nullopt;
      o.version = true;
    } else if (name == "--fast") {
      if (!takes_none()) return std::nullopt;
      o.fast = true;
    } else if (name == "--video") {
      if (!needs_value()) return std::nullopt;
      if (value == "window") {
        o.video = Video::window;
      } else if (value == "terminal") {
        o.video = Video::terminal;
      } else if (value == "none") {
        o.video = Video::none;
      } else {
        error = "--video must be 'window', 'terminal' or 'none', not '" + std::string(value) + "'";
        return std::nullopt;
      }
    } else if (name == "--screenshot") {
      if (!needs_value()) return std::nullopt;
      const auto colon = value.find(':');
      Screenshot shot{};
      if (colon == std::string_view::npos || !parse_seconds(value.substr(0, colon), shot.at_ns) ||
          colon + 1 == value.size()) {
        error = "--screenshot wants SECONDS:FILE.png, not '" + std::string(value) + "'";
        return std::nullopt;
      }
      shot.path = std::string(value.substr(colon + 1));
      o.screenshots.push_back(std::move(shot));
    } else if (name == "--key-at") {
      if (!needs_value()) return std::nullopt;
      std::int64_t ns = 0;
      if (!parse_seconds(value, ns)) {
        error = "--key-at wants a time in seconds, not '" + std::string(value) + "'";
        return std::nullopt;
      }
      o.keys_at_ns.push_back(ns);
    } else if (name == "--wav") {
      if (!needs_value()) return std::nullopt;
      o.wav_path = std::string(value);
    } else if (name == "--trace-ports") {
      if (!needs_value()) return std::nullopt;
      o.trace_ports_path = std::string(value);
    } else if (name == "--separation") {
      if (!needs_value()) return std::nullopt;
      int percent = 0;
      if (!parse_percent(value, percent)) {
        error = "--separation wants a percentage from 0 to 100, not '" + std::string(value) + "'";
        return std::nullopt;
      }
      o.separation = percent;
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  return o;
}

std::string usage(const char* program) {
  std::string p = program ? program : "glimo";
  return "Usage: " + p + " [OPTION]... [TUNE [MIXRATE [VOLUME]]]\n"
         "Plays the demo: a MOD tune, ball letters, script lines, water and a bouncing sky.\n"
         "\n"
         "  TUNE      a four-channel MOD file (default Dorp.mod)\n"
         "  MIXRATE   output samples a second, 4661 to 49170 (default 6000; a rate above\n"
         "            49170 plays at 49170)\n"
         "  VOLUME    level 0-255 given to the kit before the tune starts (default 255;\n"
         "            the kit starts every tune at full level)\n"
         "With no TUNE the sound device menu is shown first.\n"
         "\n"
         "Options:\n"
         "  --fast                  virtual time: run as fast as the machine can (no window)\n"
         "  --video=window|terminal|none\n"
         "                          show a window (default when a display is there), the picture\n"
         "                          in the terminal (default without a display) or nothing\n"
         "  --screenshot=S:FILE.png write the picture shown S seconds after start (repeatable)\n"
         "  --key-at=S              a key press arrives S seconds after start (repeatable)\n"
         "  --wav=FILE              record the sound output to a WAV file\n"
         "  --trace-ports=FILE      write every I/O port access to FILE, one line each\n"
         "  --separation=PERCENT    how far apart the card's stereo mix sets the left and right\n"
         "                          channels: 0 mono to 100 hard left and right (default 60)\n"
         "  --help                  this text\n"
         "  --version               the version\n"
         "  --                      end of options\n"
         "\n"
         "Keys: any key ends the show (Shift, Ctrl, Alt and the lock keys alone are none).\n"
         "Closing the window or Ctrl-C in the terminal ends the program at once.\n"
         "Exit status: 0 show ended, 1 tune could not be started, 2 no sound chosen, 64 bad option\n"
         "or an output that is the tune, 70 internal error, 71 no thread, 73 a screenshot, the sound\n"
         "file or the port trace could not be written, 74 display lost, 128+N ended by signal N\n"
         "(129 hang-up, 130 Ctrl-C or window closed, 131 Ctrl-\\, 141 output pipe closed, 143 SIGTERM).\n";
}

}  // namespace host
