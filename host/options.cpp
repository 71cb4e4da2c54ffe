/*
 * Turns the command line into an Options value, or into one message saying why it cannot. A single
 * pass over argv sorts each argument into an option or a positional one, and small parsers check
 * the numbers as they are met. Rules that tie options together (an end needs a video file, a
 * duration counts from the start) wait until the pass is over, so the order in which options are
 * given does not matter to them. Nothing is opened or started here; the help text is only built
 * and returned as a string.
 */
#include "host/options.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/video_file.h"

namespace host {

namespace {

// Seconds written in decimal (digits, at most one point: "16", "2.5", ".5"), up to a million,
// to nanoseconds. No sign, exponent, hexadecimal or "inf".
bool parse_seconds(std::string_view text, std::int64_t& ns) {
  // Counting digits and points first keeps out the other forms strtod would accept, such as "1e3",
  // "0x10" or "-1".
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
  // Refuses an empty text and a lone "."; "5." passes.
  if (digits == 0 || points > 1) return false;
  // strtod needs a terminating zero, which a view into the middle of an argument (the "2.5" of
  // "2.5:a.png") does not have.
  const std::string s(text);
  const double v = std::strtod(s.c_str(), nullptr);
  // Written as a negation so that a NaN would fail too. The bound keeps the result at or below
  // 1e15 ns, so the sum of a start and a duration fits 64 bits with ease.
  if (!(v <= 1e6)) return false;
  ns = std::int64_t(std::llround(v * 1e9));
  return true;
}

// WIDTHxHEIGHT, each 16 to 8192.
bool parse_size(std::string_view text, int& width, int& height) {
  // Splits at the first 'x'; a second one lands in the height and is refused there as no digit.
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view t, int& v) {
    // Five digits at most, so v cannot pass 99999 and never overflows. Leading zeros are allowed
    // within that length: "00640" is 640.
    if (t.empty() || t.size() > 5) return false;
    v = 0;
    for (const char c : t) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    return v >= 16 && v <= 8192;
  };
  // On failure width and height may already hold part of the text, so they count only when the
  // result is true.
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

// A whole number of percent, 0 to 100.
bool parse_percent(std::string_view text, int& percent) {
  // With one to three digits and nothing else, stoi below can neither throw nor give a negative
  // number.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  percent = std::stoi(std::string(text));
  return percent <= 100;
}

// After the tune, "-5" is a mix rate or a volume (read as the show reads numbers), not an option.
bool negative_number(std::string_view arg) { return arg.size() >= 2 && arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9'; }

}  // namespace

// Stops at the first bad argument, so a mistake after --help still gives an error. Options that
// add to a list (--screenshot, --key-at) pile up in the order given; for an option with a single
// value the last one counts. The strings are copied, so the result does not depend on argv
// afterwards.
std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options o;
  bool options_done = false;
  // Kept aside until the loop is over, because --start may come after --duration; -1 means not
  // given.
  std::int64_t duration_ns = -1;
  bool range = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Positional are: everything after "--", an empty argument or a lone "-", whatever does not
    // begin with '-', and a negative number once a tune is there. So "x.mod -5" gives two
    // positionals, while "-5" first is an unknown option. Options may still follow the
    // positionals.
    if (options_done || arg.size() < 2 || arg[0] != '-' || (!o.positional.empty() && negative_number(arg))) {
      o.positional.emplace_back(arg);
      continue;
    }
    // Only the first '=' divides, so a value may hold more of them: "--wav=a=b" names the file
    // "a=b". Without one, the name is the whole argument.
    const auto eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : arg.substr(eq + 1);
    const bool has_value = eq != std::string_view::npos;
    // Both "--wav" and "--wav=" are refused. This and takes_none set the message themselves, so
    // the caller has only to return.
    auto needs_value = [&]() {
      if (has_value && !value.empty()) return true;
      error = "option '" + std::string(name) + "' needs a value (" + std::string(name) + "=...)";
      return false;
    };
    auto takes_none = [&]() {
      // An '=' with nothing after it counts as a value too: "--fast=" is refused.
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
      // The time ends at the first colon, so the file name may hold others: "2.5:a:b.png" is 2.5 s
      // and "a:b.png". The missing colon is tested first, as the later tests use its position.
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
    } else if (name == "--fullscreen") {
      if (!takes_none()) return std::nullopt;
      o.fullscreen = true;
    } else if (name == "--integer-scale") {
      if (!takes_none()) return std::nullopt;
      o.integer_scale = true;
    } else if (name == "--video-file") {
      if (!needs_value()) return std::nullopt;
      o.video_file = std::string(value);
      // The name's ending chooses the container, so an unsuitable name is refused here, before the
      // run.
      if (!container_for(o.video_file)) {
        error = "--video-file wants a name ending in .mp4, .mkv or .gif, not '" + o.video_file + "'";
        return std::nullopt;
      }
      // Set here as well as by --fast, which is why the check of --start below must look at
      // video_file too.
      o.fast = true;
    } else if (name == "--video-size") {
      if (!needs_value()) return std::nullopt;
      if (!parse_size(value, o.video_width, o.video_height)) {
        error = "--video-size wants WIDTHxHEIGHT (16 to 8192 each), not '" + std::string(value) + "'";
        return std::nullopt;
      }
    } else if (name == "--start" || name == "--end" || name == "--duration") {
      if (!needs_value()) return std::nullopt;
      std::int64_t ns = 0;
      if (!parse_seconds(value, ns)) {
        error = std::string(name) + " wants a time in seconds, not '" + std::string(value) + "'";
        return std::nullopt;
      }
      (name == "--start" ? o.start_ns : name == "--end" ? o.end_ns : duration_ns) = ns;
      // Remembers that an end was asked for, whichever of the two options gave it; --start alone
      // does not count, as a live run takes it as well.
      range = range || name != "--start";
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
  if (range && o.video_file.empty()) {
    error = "--end and --duration go with --video-file";
    return std::nullopt;
  }
  // A start of 0 changes nothing and passes, even with --fast.
  if (o.start_ns > 0 && o.fast && o.video_file.empty()) {
    error = "--start goes with --video-file, or with a live run (without --fast)";
    return std::nullopt;
  }
  // Tests against 0 inclusive, so that a given duration of 0 is still seen and reaches the check
  // of the end below.
  if (duration_ns >= 0) {
    if (o.end_ns >= 0) {
      error = "give --end or --duration, not both";
      return std::nullopt;
    }
    // From here on only end_ns matters: --start=10 --duration=5 ends at 15 s.
    o.end_ns = o.start_ns + duration_ns;
  }
  // An equal end is refused as well, as the part would be empty: --duration=0, or --end=5 with
  // --start=5. A negative end_ns, the show's own end, skips the check.
  if (o.end_ns >= 0 && o.end_ns <= o.start_ns) {
    error = "the video file's end must come after its start";
    return std::nullopt;
  }
  return o;
}

// Defaults and limits are written out in the text, not taken from Options or the parsers, so a
// change there (the 640x480 size, the 0 to 100 of --separation) has to be repeated here.
std::string usage(const char* program) {
  // A null program name gets a fixed one, as a std::string cannot be built from a null pointer.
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
         "  --fullscreen            start the window full screen\n"
         "  --integer-scale         scale the window's picture by whole multiples only\n"
         "  --screenshot=S:FILE.png write the picture shown S seconds after start (repeatable)\n"
         "  --key-at=S              a key press arrives S seconds after start (repeatable)\n"
         "  --wav=FILE              record the sound output to a WAV file\n"
         "  --video-file=FILE       render the show into a video file in virtual time, as fast as\n"
         "                          the machine can: FILE.mp4 (H.264, AAC), FILE.mkv (lossless\n"
         "                          FFV1, FLAC) or FILE.gif (every second frame, no sound)\n"
         "  --video-size=WxH        its picture size (default 640x480; 1440x1080, 2880x2160 ...)\n"
         "  --start=S               the video file begins with the picture shown S seconds in;\n"
         "                          a live run starts there (the show up to it runs in a moment)\n"
         "  --end=S, --duration=S   and ends S seconds into the show, or S seconds after --start\n"
         "  --trace-ports=FILE      write every I/O port access to FILE, one line each\n"
         "  --separation=PERCENT    how far apart the card's stereo mix sets the left and right\n"
         "                          channels: 0 mono to 100 hard left and right (default 60)\n"
         "  --help                  this text\n"
         "  --version               the version\n"
         "  --                      end of options\n"
         "\n"
         "Keys in the window: F11 or Alt+Enter full screen, F12 a snapshot (glimo-NNNN.png in\n"
         "the current directory), P or Pause pause and go on, Page Down / Page Up the next /\n"
         "previous line of the show. Any other key ends the show at the next stage (Shift, Ctrl,\n"
         "Alt and the lock keys alone are none). Closing the window or Ctrl-C in the terminal\n"
         "ends the program at once.\n"
         "Exit status: 0 show ended, 1 tune could not be started, 2 no sound chosen, 64 bad option\n"
         "or an output that is the tune, 70 internal error, 71 no thread, 73 a screenshot, the sound\n"
         "file, the video file or the port trace could not be written, 74 display lost, 128+N ended\n"
         "by signal N (129 hang-up, 130 Ctrl-C or window closed, 131 Ctrl-\\, 141 output pipe closed,\n"
         "143 SIGTERM).\n";
}

}  // namespace host
