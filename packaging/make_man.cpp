// Writes the manual pages of the show and the gallery (section 6). Their options and keys come
// from the same tables as --help, the parser and the viewer, and their exit statuses from the
// README's table, so a new option, key or status is in the page of the next build; the rest
// (what the program is, its arguments and files) is written here.
//   make_man glimo|glimo-gallery VERSION DATE DATA_DIR LIB_DIR README.md OUT.6
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/show_program.h"
#include "gallery/program.h"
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
  // The statuses of the README's table this program has no cause for (the tune's and the device
  // menu's), and the words for 0 in its place; nullptr: the table's own.
  std::vector<std::string> exit_codes_not_had;
  const char* exit_zero;
  const char* files;        // roff .TP items, with @DATA@ and @LIB@
  const char* see_also;
};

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
    {},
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
    {"1", "2"},
    "the last page ended, a key ended the program, or the run reached its \\fB\\-\\-end\\fR",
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

// The rows of the README's exit status table ("| 64 | an option did not parse ... |"), each as its
// status and its words in roff: `code` bold, the rest as it is.
std::vector<std::pair<std::string, std::string>> exit_rows(const std::string& readme_path) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::FILE* f = std::fopen(readme_path.c_str(), "r");
  if (!f) return rows;
  bool in_table = false;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, f)) {
    std::string line(buf);
    if (line.rfind("| Exit status |", 0) == 0) {
      in_table = true;
      continue;
    }
    if (!in_table || line.rfind("|---", 0) == 0) continue;
    if (line.rfind("| ", 0) != 0) break;
    const std::size_t bar = line.find(" | ", 2), end = line.rfind(" |");
    if (bar == std::string::npos || end == std::string::npos || end <= bar) continue;
    const std::string code = line.substr(2, bar - 2);
    std::string words = line.substr(bar + 3, end - bar - 3), text;
    if (!words.empty() && words.back() == '.') words.pop_back();
    bool bold = false;
    for (const char c : roff(words)) {
      if (c == '`') {
        text += bold ? "\\fR" : "\\fB";
        bold = !bold;
      } else {
        text += c;
      }
    }
    rows.push_back({code, replaced(text, "\\|", "|")});
  }
  std::fclose(f);
  return rows;
}


std::string page(const Page& p, const std::string& version, const std::string& date, const std::string& data_dir,
                 const std::string& lib_dir, const std::vector<std::pair<std::string, std::string>>& exits,
                 const app::Program& program) {
  std::string upper;
  for (const char* c = p.name; *c; ++c) upper += *c == '-' ? '-' : char(*c - 'a' + 'A');
  std::string out = ".TH " + roff(upper) + " 6 \"" + date + "\" \"glimo " + version + "\" \"Games\"\n";
  out += ".SH NAME\n" + roff(p.name) + " \\- " + p.title + "\n";
  out += ".SH SYNOPSIS\n.B " + roff(p.name) + "\n[\\fIOPTION\\fR]...\n" + (*p.arguments ? std::string(p.arguments) + "\n" : "");
  out += ".SH DESCRIPTION\n" + std::string(p.description);
  if (p.arguments_section) out += ".SH ARGUMENTS\n" + std::string(p.arguments_section);

  out += ".SH OPTIONS\n";
  for (const app::Option& option : app::option_table()) {
    // The program's own list of the host's options it does not take, as its --help has it.
    bool taken = true;
    for (const char* name : program.options_not_taken) taken = taken && std::string_view(name) != option.name;
    if (!taken) continue;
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
  for (const auto& [code, words] : exits) {
    bool had = true;
    for (const std::string& not_had : p.exit_codes_not_had) had = had && code != not_had;
    if (!had) continue;
    out += ".TP\n.B " + code + "\n" + (code == "0" && p.exit_zero ? std::string(p.exit_zero) : words) + "\n";
  }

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
  if (argc != 8) {
    std::fprintf(stderr, "usage: make_man glimo|glimo-gallery VERSION DATE DATA_DIR LIB_DIR README.md OUT.6\n");
    return 64;
  }
  const std::string_view name = argv[1];
  const Page* p = name == kShow.name ? &kShow : name == kGallery.name ? &kGallery : nullptr;
  if (!p) {
    std::fprintf(stderr, "make_man: no page for '%s'\n", argv[1]);
    return 64;
  }
  const auto exits = exit_rows(argv[6]);
  if (exits.empty()) {
    std::fprintf(stderr, "make_man: no exit status table in %s\n", argv[6]);
    return 65;
  }
  const std::string text =
      page(*p, argv[2], argv[3], argv[4], argv[5], exits, p == &kShow ? app::show_program() : gallery_program());
  std::FILE* f = std::fopen(argv[7], "w");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_man: cannot write %s\n", argv[7]);
    return 73;
  }
  return 0;
}
