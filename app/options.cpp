// The command line as one table: each row names an option, the value it takes, its help and a
// setter. Parsing walks argv against the table; the rules between options (a range needs a
// video file, an MP4 an even size) are checked once everything is read.
#include "app/options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "host/ffmpeg/video_file.h"
#include "host/terminal/terminal_video.h"
#include "host/viewer_key_table.h"
#include "pc/console.h"
#include "pc/quote.h"

namespace app {

namespace {

using pc::quoted;

// Seconds written in decimal (digits, at most one point: "16", "2.5", ".5"), up to a million,
// to nanoseconds. No sign, exponent, hexadecimal or "inf".
bool parse_seconds(std::string_view text, std::int64_t& ns) {
  // Counting digits and points first keeps strtod from seeing forms it would accept but the
  // command line doesn't, such as "1e3" or "0x10". "2.5" counts two digits and one point and
  // passes; "." has no digit and "1.2.3" has two points, so both are refused.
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
  // strtod needs a terminated string, and the view may end in the middle of an argument, as the
  // time in "2.5:a.png" does.
  const std::string s(text);
  const double v = std::strtod(s.c_str(), nullptr);
  // The limit also keeps the conversion in range: a million seconds is 1e15 ns, far below what 64
  // bits hold. "2.5" becomes 2500000000. On a refusal ns keeps its old value.
  if (!(v <= 1e6)) return false;
  ns = std::int64_t(std::llround(v * 1e9));
  return true;
}

// WIDTHxHEIGHT, each side from 16 up, within the largest picture the video file takes.
bool parse_size(std::string_view text, int& width, int& height) {
  // Splits at the first lower-case x, so "640x480" gives 640 and 480. A second x lands in the
  // height and fails its digit check.
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view t, int& v) {
    // Five digits at most keep v at 99999 or less, so the sum below cannot overflow an int before
    // the range is checked.
    if (t.empty() || t.size() > 5) return false;
    v = 0;
    for (const char c : t) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    return v >= 16 && v <= host::kVideoMaxSide;
  };
  // The product is taken in 64 bits before it meets the pixel limit. Width may already be written
  // when the height is refused, so the outputs count only when the result is true.
  return number(text.substr(0, x), width) && number(text.substr(x + 1), height) &&
         std::int64_t(width) * height <= host::kVideoMaxPixels;
}

// A whole number of percent, 0 to 100.
bool parse_percent(std::string_view text, int& percent) {
  // Only one to three digits reach stoi, which therefore cannot throw: the largest value is 999,
  // and the comparison with 100 refuses it.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  percent = std::stoi(std::string(text));
  return percent <= 100;
}

// After the tune, "-5" is a mix rate or a volume (read as the show reads numbers), not an option.
bool negative_number(std::string_view arg) { return arg.size() >= 2 && arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9'; }

// An empty string means the value was taken, the convention of Option::set, so a table row can
// return this result as its own.
std::string time_for(const char* option, std::string_view value, std::int64_t& ns) {
  if (parse_seconds(value, ns)) return {};
  return std::string(option) + " wants a time in seconds, not " + quoted(value);
}

// A value that is one of a few names: the value of the name given, or a message that lists them
// ("--video must be 'window', 'terminal' or 'none', not 'x'").
template <typename T>
std::string one_of(const char* option, std::string_view v,
                   std::initializer_list<std::pair<std::string_view, T>> names, T& value) {
  // The list for the message is built during the search and dropped on a match. With three names
  // the separators are nothing, then a comma, then " or " before the last.
  std::string listed;
  std::size_t i = 0;
  for (const auto& [name, named] : names) {
    if (v == name) {
      value = named;
      return {};
    }
    listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + quoted(name);
    ++i;
  }
  return std::string(option) + " must be " + listed + ", not " + quoted(v);
}

// The setters capture nothing, so each converts to the plain function pointer in Option. Success
// is written as std::string() because the lambda's return type is deduced and must be the one that
// pointer returns.
constexpr Option kOptions[] = {
    {"--fast", nullptr, "virtual time, as fast as the machine can (no window)",
     [](Options& o, std::string_view) {
       o.fast = true;
       return std::string();
     }},
    {"--video", "window|terminal|none",
     "a window (default with a display), the terminal or none",
     [](Options& o, std::string_view v) {
       return one_of<Video>("--video", v, {{"window", Video::window}, {"terminal", Video::terminal}, {"none", Video::none}},
                            o.video);
     }},
    {"--fullscreen", nullptr, "start the window full screen",
     [](Options& o, std::string_view) {
       o.fullscreen = true;
       return std::string();
     }},
    {"--integer-scale", nullptr, "scale the window by whole multiples only",
     [](Options& o, std::string_view) {
       o.integer_scale = true;
       return std::string();
     }},
    {"--screenshot", "SECONDS:FILE.png", "write the picture at SECONDS as a PNG (repeatable)",
     [](Options& o, std::string_view v) {
       // Only the first colon separates, so the file name may hold others: "2.5:a:b.png" is the
       // file a:b.png at 2.5 s. A missing colon, a bad time or an empty name gives the same
       // message.
       const auto colon = v.find(':');
       Screenshot shot{};
       if (colon == std::string_view::npos || !parse_seconds(v.substr(0, colon), shot.at_ns) || colon + 1 == v.size())
         return "--screenshot wants SECONDS:FILE.png, not " + quoted(v);
       shot.path = std::string(v.substr(colon + 1));
       o.screenshots.push_back(std::move(shot));
       return std::string();
     }},
    {"--key-at", "SECONDS", "a key press at SECONDS (repeatable)",
     [](Options& o, std::string_view v) {
       std::int64_t ns = 0;
       std::string error = time_for("--key-at", v, ns);
       if (error.empty()) o.keys_at_ns.push_back(ns);
       return error;
     }},
    {"--wav", "FILE",
     "record the sound to a WAV file (a pipe: streamed)",
     [](Options& o, std::string_view v) {
       o.wav_path = std::string(v);
       return std::string();
     }},
    {"--video-file", "FILE",
     "render into FILE.mp4, .mkv or .gif, in virtual time",
     [](Options& o, std::string_view v) {
       o.video_file = std::string(v);
       // The ending of the name picks the container. A known container that this build cannot
       // write is refused here, before a run starts.
       const auto container = host::container_for(o.video_file);
       if (!container) return "--video-file wants a name ending in .mp4, .mkv or .gif, not " + quoted(v);
       if (const std::string missing = host::container_missing(*container); !missing.empty())
         return "--video-file " + quoted(v) + ": this build writes " + missing;
       // A video file implies virtual time, so fast may be set without --fast having been typed;
       // check_together allows for that when it looks at --start.
       o.fast = true;
       return std::string();
     }},
    {"--video-size", "WxH",
     "its picture size (default 640x480, up to 4096x2304)",
     [](Options& o, std::string_view v) {
       if (!parse_size(v, o.video_width, o.video_height))
         return "--video-size wants WIDTHxHEIGHT, each from 16 to " + std::to_string(host::kVideoMaxSide) +
                " and at most " + std::to_string(host::kVideoMaxPixels) + " pixels in all (4096x2304), not " +
                quoted(v);
       // The size has defaults, so its value alone cannot tell whether it was typed;
       // check_together needs this flag to refuse a size without a video file.
       o.video_size_given = true;
       return std::string();
     }},
    {"--start", "SECONDS",
     "the video file, or a live run, starts at SECONDS",
     [](Options& o, std::string_view v) { return time_for("--start", v, o.start_ns); }},
    {"--end", "SECONDS", "the run ends at SECONDS (the video file with it)",
     [](Options& o, std::string_view v) { return time_for("--end", v, o.end_ns); }},
    {"--duration", "SECONDS", "the run ends SECONDS after --start",
     [](Options& o, std::string_view v) { return time_for("--duration", v, o.duration_ns); }},
    {"--trace-ports", "FILE", "write every I/O port access to FILE",
     [](Options& o, std::string_view v) {
       o.trace_ports_path = std::string(v);
       return std::string();
     }},
    {"--separation", "PERCENT",
     "the card's stereo spread, 0 mono to 100 (default 60)",
     [](Options& o, std::string_view v) {
       // Parsed into a local first, so the optional stays unset unless a good value was given.
       int percent = 0;
       if (!parse_percent(v, percent)) return "--separation wants a percentage from 0 to 100, not " + quoted(v);
       o.separation = percent;
       return std::string();
     }},
    {"--interpolation", "nearest|linear|spline",
     "how the mixer reads between samples (default nearest)",
     [](Options& o, std::string_view v) {
       Interpolation mode{};
       std::string error = one_of<Interpolation>(
           "--interpolation", v,
           {{"nearest", Interpolation::nearest}, {"linear", Interpolation::linear}, {"spline", Interpolation::spline}},
           mode);
       if (error.empty()) o.interpolation = mode;
       return error;
     }},
    {"--help", nullptr, "this text",
     [](Options& o, std::string_view) {
       o.help = true;
       return std::string();
     },
     "-h"},
    {"--version", nullptr, "the version",
     [](Options& o, std::string_view) {
       o.version = true;
       return std::string();
     }},
};

// The rules between options, once every one is read.
std::string check_together(Options& o) {
  if (o.video_size_given && o.video_file.empty())
    return "--video-size goes with --video-file (the window and the terminal fit the picture to their own size)";
  // The video file has to be tested beside fast, since --video-file sets fast itself and does take
  // a start.
  if (o.start_ns > 0 && o.fast && o.video_file.empty())
    return "--start goes with --video-file, or with a live run (without --fast)";
  // Negative means not given, for the duration and the end alike. The duration becomes an end
  // before the order check, so one test covers both spellings: --start=10 with --duration=5 ends
  // at 15 s, and a duration of 0 is refused below.
  if (o.duration_ns >= 0) {
    if (o.end_ns >= 0) return "give --end or --duration, not both";
    o.end_ns = o.start_ns + o.duration_ns;
  }
  if (o.end_ns >= 0 && o.end_ns <= o.start_ns) return "the run's end must come after its start";
  // Without a video file the size is still the even 640x480, because a typed size was refused
  // above, so this rule can only stop a real recording.
  if (host::container_for(o.video_file) == host::VideoContainer::mp4 && (o.video_width % 2 || o.video_height % 2))
    return "an MP4 wants an even width and height (H.264 in 4:2:0), not " + std::to_string(o.video_width) + "x" +
           std::to_string(o.video_height);
  return {};
}

}  // namespace

std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
  std::string out;
  std::size_t line = 0;
  while (!text.empty()) {
    // With no space left, find gives npos and min turns it into the rest of the text. The space
    // after a word is removed with it and put back only if the next word stays on the line.
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    // line counts the characters since the last break, without the indent. At width 10, "alpha
    // beta gamma" keeps "alpha beta" (5 + 1 + 4 = 10) and moves "gamma" down. A word longer than
    // the width gets a line of its own, uncut, since an empty line never breaks.
    if (line > 0 && line + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
  }
  return out;
}

namespace {

// The view makes this a comparison of text; two plain char pointers would compare addresses.
bool taken_not(const Option& option, std::span<const char* const> not_taken) {
  return std::any_of(not_taken.begin(), not_taken.end(), [&](const char* name) { return name == std::string_view(option.name); });
}

}  // namespace

std::span<const Option> option_table() { return kOptions; }

std::string synopsis(const Option& option) {
  return std::string(option.name) + (option.value ? std::string("=") + option.value : std::string());
}

std::optional<Options> parse_options(int argc, char** argv, std::string& error, std::span<const char* const> not_taken) {
  Options o;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" and an empty argument are positional, as is everything after "--". A negative
    // number counts only once a positional came before it: in "tune -5" it is the second
    // positional, while a leading "-5" is looked up as an option and refused as unknown.
    if (options_done || arg.size() < 2 || arg[0] != '-' || (!o.positional.empty() && negative_number(arg))) {
      o.positional.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    // A value comes only after "=" in the same argument; the next argument is not consumed. The
    // first "=" splits, so "--wav=a=b.wav" names the file a=b.wav.
    const auto eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const bool has_value = eq != std::string_view::npos;
    const std::string_view value = has_value ? arg.substr(eq + 1) : std::string_view();
    const auto row = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& opt) {
      return name == opt.name || (opt.alias && name == opt.alias);
    });
    // The row is found first, so an option this program leaves out gets its own message, under its
    // full name even when the alias was typed.
    if (row != std::end(kOptions) && taken_not(*row, not_taken)) {
      error = std::string(row->name) + " is not an option of " + pc::program_name();
      return std::nullopt;
    }
    if (row == std::end(kOptions)) {
      error = "unknown option " + quoted(arg);
      return std::nullopt;
    }
    // "--wav" and "--wav=" fail alike here, so a setter that takes a value never sees an empty
    // one.
    if (row->value && value.empty()) {
      error = "option '" + std::string(row->name) + "' needs a value (" + synopsis(*row) + ")";
      return std::nullopt;
    }
    // has_value, not the value's length, decides: "--fast=" is refused although nothing follows
    // the sign.
    if (!row->value && has_value) {
      error = "option '" + std::string(row->name) + "' takes no value";
      return std::nullopt;
    }
    // The first error ends the parsing. A successful setter leaves error empty, so the caller's
    // string is clean on success.
    if (error = row->set(o, value); !error.empty()) return std::nullopt;
  }
  if (error = check_together(o); !error.empty()) return std::nullopt;
  return o;
}

std::string usage(const UsageText& program) {
  constexpr std::size_t kHelpColumn = 26;
  constexpr std::size_t kWidth = 79;
  // The first character of arguments and arguments_help is read to see whether there is any text,
  // so a program without them must pass "" and not nullptr.
  std::string text = "Usage: " + std::string(program.name) + " [OPTION]..." +
                     (*program.arguments ? " " + std::string(program.arguments) : std::string()) + "\n" +
                     program.summary + (*program.arguments_help ? "\n" : "") + program.arguments_help +
                     "\nOptions:\n";
  for (const Option& option : kOptions) {
    if (taken_not(option, program.not_taken)) continue;
    std::string left = "  " + (option.alias ? std::string(option.alias) + ", " : std::string()) + synopsis(option);
    // One space at least must separate the option from its help. "  --fast" is 8 characters and
    // gets 18 spaces; "  --screenshot=SECONDS:FILE.png" is 31, so its help starts on the next line
    // at the same column.
    if (left.size() + 1 > kHelpColumn) {
      text += left + "\n" + std::string(kHelpColumn, ' ');
    } else {
      text += left + std::string(kHelpColumn - left.size(), ' ');
    }
    // The column is already filled on the first line, so wrapped gets only the 53 characters left
    // of 79 and indents the lines that follow.
    text += wrapped(option.help, kHelpColumn, kWidth - kHelpColumn) + "\n";
  }
  text += "  --                      end of options\n";
  // What this build (Windows') lacks.
  for (const std::string& missing : {host::TerminalVideo::missing(), host::container_missing(host::VideoContainer::mp4)})
    if (!missing.empty()) text += "This build has " + missing + ".\n";
  text += "\n";
  text += wrapped("Keys in the window and the terminal's picture: " + host::viewer_hint(host::kWindow) + "; " +
                      program.other_keys + ". A snapshot is " + program.name +
                      "-NNNN.png in the current directory. Closing the window or Ctrl-C ends the program at once.",
                  0, kWidth) +
          "\n\n";
  text += wrapped("Exit status: 0 ended (the window closed too), " + std::string(program.exit_codes) +
                      "64 bad option or argument, 70 internal error, 71 no thread, 73 an output could not be "
                      "made or written, 74 display lost, 128+N signal N (130 Ctrl-C).",
                  0, kWidth) +
          "\n";
  text += "More on the options, the outputs and the exit status: README.md and docs/.\n";
  return text;
}

}  // namespace app
