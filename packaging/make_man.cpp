// Writes the manual pages of the show and the gallery (section 6). Their options and keys come
// from the same tables as --help, the parser and the viewer, so a new option or key is in the
// page of the next build; the rest (what the program is, its arguments, exit statuses and
// files) is written here.
//   make_man glimo|glimo-gallery VERSION DATE DATA_DIR LIB_DIR OUT.6
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "host/viewer_key_table.h"

namespace {

// Text for roff: backslashes doubled as \e, every hyphen a minus (so that options can be copied
// from the rendered page), a leading dot or quote kept from being read as a request.
std::string roff(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    line_start = c == '\n';
  }
  return out;
}

struct Page {
  const char* name;
  const char* title;        // NAME's line after the dash
  const char* arguments;    // SYNOPSIS after [OPTION]... (roff)
  const char* description;  // roff
  const char* arguments_section;  // roff, or nullptr
  const char* keys_after;   // roff: what the keys section says after the table
  const char* exit_codes;   // roff .TP items
  const char* files;        // roff .TP items, with @DATA@ and @LIB@
  const char* see_also;
};

constexpr const char* kSignals =
    ".TP\n.B 129\nthe terminal hung up (SIGHUP)\n"
    ".TP\n.B 130\nCtrl\\-C (SIGINT), or the window was closed\n"
    ".TP\n.B 131\nCtrl\\-\\e (SIGQUIT); the program ends in order and leaves no core\n"
    ".TP\n.B 141\nstandard output was a pipe nobody read any more (SIGPIPE)\n"
    ".TP\n.B 143\nSIGTERM\n";

constexpr const char* kCommonCodes =
    ".TP\n.B 64\nan option did not parse, an output file is the input file, or two outputs are one file "
    "(or one pipe)\n"
    ".TP\n.B 66\nthe program waited for a key that nothing could send (no window, no terminal, input ended, no "
    "\\fB\\-\\-key\\-at\\fR to come); its files are kept, whole, up to that moment\n"
    ".TP\n.B 70\nan error inside the program (with a message)\n"
    ".TP\n.B 71\nthe system refused a thread the program needs (with a message)\n"
    ".TP\n.B 73\nan output (the sound file, the video file, the port trace, a screenshot's folder) could "
    "not be created, the video file would not fit in the free space, or a sound file was to go to a "
    "terminal (all said before the run starts); or the run ended but an output could not be written "
    "whole\n"
    ".TP\n.B 74\nthe display was lost: the window destroyed from outside, or the X server gone\n";

const Page kShow{
    "glimo",
    "a self\\-running early\\-1990s PC demo on a model of its PC",
    "[\\fITUNE\\fR [\\fIMIXRATE\\fR [\\fIVOLUME\\fR]]]",
    "\\fBglimo\\fR plays a demo of the early 1990s: a four\\-channel MOD tune, a title in ball letters, "
    "an intro and 127 script lines over red, grey and blue skies, a shimmering slogan, a water "
    "reflection and a bouncing upper window, and a good\\-bye on the terminal. It runs on a model of "
    "the PC it was written for: a VGA adapter at register level, the timer tick, the keyboard and "
    "the video BIOS.\n"
    ".PP\n"
    "It opens a window when a display is there; without one (over SSH, say) it draws the picture in "
    "the terminal. With \\fB\\-\\-fast\\fR it runs in virtual time, as fast as the machine can, to make "
    "screenshots, WAV recordings, video files and port traces that are the same on every run.\n"
    ".PP\n"
    "With no \\fITUNE\\fR the sound device menu comes first: press the letter of the sound card, the "
    "PC speaker or no sound. A tune named on the command line plays on the card.\n",
    ".TP\n.I TUNE\n"
    "a four\\-channel MOD file (signatures M.K., M!K!, FLT4, 4CHN), a regular file; by default "
    "\\fIDorp.mod\\fR, looked for in the current directory, then beside the program, then in the "
    "data directory (see \\fBFILES\\fR)\n"
    ".TP\n.I MIXRATE\n"
    "output samples a second, 4661 to 49170 (default 6000). Only the low 16 bits of the number are "
    "kept, so 70000 is taken as 4464; a rate above 49170 plays at 49170, one below 4661 at 4661\n"
    ".TP\n.I VOLUME\n"
    "the level 0\\-255 given to the music kit before the tune starts (default 255)\n"
    ".PP\n"
    "After \\fITUNE\\fR a word such as \\-5 is a number, not an option; \\fB\\-\\-\\fR ends the options "
    "anywhere.\n",
    "Any other key ends the show at its next stage; Shift, Ctrl, Alt and the lock keys alone are no "
    "key. Closing the window, or Ctrl\\-C in the terminal, ends the program at once, its files "
    "finished.\n",
    nullptr,
    ".TP\n.I Dorp.mod\n"
    "the default tune, in the current directory, beside the program, or in \\fI@DATA@\\fR\n"
    ".TP\n.I glimo_video.so\n"
    "the video module, loaded only to write a video file: beside the program, or in \\fI@LIB@\\fR\n"
    ".TP\n.I glimo\\-NNNN.png\n"
    "the snapshots F12 writes, in the current directory, each to the first free number\n",
    ".BR glimo\\-gallery (6)",
};

const Page kGallery{
    "glimo-gallery",
    "every routine of the planar\\-VGA drawing library on a page of its own",
    "",
    "\\fBglimo\\-gallery\\fR shows each routine of the drawing library that \\fBglimo\\fR is made with on "
    "a page of its own, its name and call above what it draws, on the same modelled PC and the same "
    "host: a window, the picture in the terminal, or virtual time with screenshots and video files. "
    "The pages change every few seconds.\n",
    nullptr,
    "Page Down and Page Up go to the next and the previous page; the arrows, Space, Home and End move "
    "between pages too, and Escape or q ends the program. Closing the window, or Ctrl\\-C in the "
    "terminal, ends it at once.\n",
    ".TP\n.B 0\nthe last page ended, a key ended the program, or the run reached its \\fB\\-\\-end\\fR\n",
    ".TP\n.I sunset.pal\\fR, \\fIfresno.fnt\n"
    "the gallery's palette and character set: beside the program, or in \\fI@DATA@\\fR\n"
    ".TP\n.I glimo_video.so\n"
    "the video module, loaded only to write a video file: beside the program, or in \\fI@LIB@\\fR\n"
    ".TP\n.I glimo\\-NNNN.png\n"
    "the snapshots F12 writes, in the current directory\n",
    ".BR glimo (6)",
};

std::string replaced(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string page(const Page& p, const std::string& version, const std::string& date, const std::string& data_dir,
                 const std::string& lib_dir) {
  std::string upper;
  for (const char* c = p.name; *c; ++c) upper += *c == '-' ? '-' : char(*c - 'a' + 'A');
  std::string out = ".TH " + roff(upper) + " 6 \"" + date + "\" \"glimo " + version + "\" \"Games\"\n";
  out += ".SH NAME\n" + roff(p.name) + " \\- " + p.title + "\n";
  out += ".SH SYNOPSIS\n.B " + roff(p.name) + "\n[\\fIOPTION\\fR]...\n" + (*p.arguments ? std::string(p.arguments) + "\n" : "");
  out += ".SH DESCRIPTION\n" + std::string(p.description);
  if (p.arguments_section) out += ".SH ARGUMENTS\n" + std::string(p.arguments_section);

  out += ".SH OPTIONS\n";
  for (const app::Option& option : app::option_table()) {
    out += ".TP\n";
    if (option.alias) out += "\\fB" + roff(option.alias) + "\\fR, ";
    out += "\\fB" + roff(option.name) + "\\fR";
    if (option.value) out += "=\\fI" + roff(option.value) + "\\fR";
    out += "\n" + roff(option.help) + "\n";
  }
  out += ".TP\n.B \\-\\-\nend of options\n";

  // The window's keys, each action once with every key that does it.
  out += ".SH KEYS\n"
         "In the window and in the terminal's picture (full screen in the window only); these keys "
         "never reach the program:\n";
  const auto keys = host::viewer_keys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!(keys[i].surfaces & host::kWindow)) continue;
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j) seen = seen || (keys[j].action == keys[i].action && (keys[j].surfaces & host::kWindow));
    if (seen) continue;
    std::string labels = "\\fB" + roff(keys[i].label) + "\\fR";
    for (std::size_t j = i + 1; j < keys.size(); ++j)
      if (keys[j].action == keys[i].action && (keys[j].surfaces & host::kWindow)) labels += ", \\fB" + roff(keys[j].label) + "\\fR";
    out += ".TP\n" + labels + "\n" + roff(keys[i].words) + "\n";
  }
  out += ".PP\n" + std::string(p.keys_after);

  out += ".SH EXIT STATUS\n";
  if (p.exit_codes) {
    out += p.exit_codes;
  } else {
    out += ".TP\n.B 0\nthe show ended, at its last stage or after a key, or the run reached its \\fB\\-\\-end\\fR\n"
           ".TP\n.B 1\nthe tune could not be started: \"Not a mod!\", \"Already playing!\", \"Out of memory!\", "
           "or a tune name longer than 40 characters\n"
           ".TP\n.B 2\n\"No sound\" was chosen at the sound device menu, or its input ended\n";
  }
  out += kCommonCodes;
  out += kSignals;

  out += ".SH ENVIRONMENT\n"
         ".TP\n.B DISPLAY\nwith it the picture is a window; without it, and with a terminal on standard output, "
         "the picture is drawn in the terminal\n"
         ".TP\n.BR TERM \", \" COLORTERM\nwhat the terminal can show: sixel, kitty or iTerm2 images, or cells of "
         "half blocks in 24\\-bit, 256 or 16 colours\n";
  out += ".SH FILES\n" + replaced(replaced(p.files, "@DATA@", roff(data_dir)), "@LIB@", roff(lib_dir));
  out += ".SH SEE ALSO\n" + std::string(p.see_also) + "\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: make_man glimo|glimo-gallery VERSION DATE DATA_DIR LIB_DIR OUT.6\n");
    return 64;
  }
  const std::string_view name = argv[1];
  const Page* p = name == kShow.name ? &kShow : name == kGallery.name ? &kGallery : nullptr;
  if (!p) {
    std::fprintf(stderr, "make_man: no page for '%s'\n", argv[1]);
    return 64;
  }
  const std::string text = page(*p, argv[2], argv[3], argv[4], argv[5]);
  std::FILE* f = std::fopen(argv[6], "w");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_man: cannot write %s\n", argv[6]);
    return 73;
  }
  return 0;
}
