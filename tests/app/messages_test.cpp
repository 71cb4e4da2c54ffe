// What the program says, through the program: every message at the start of a line on a terminal
// shared with the show's output, the tune's and the arguments' faults named with their cause,
// and a program of another name whose every word and file is its own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/wav_reader.h"
#include "support/xvfb.h"
#include "tools/modwriter.h"

namespace {

using testing_support::Child;
using testing_support::ChildOptions;
using testing_support::TuneDir;

const char kClosing[] = "\nWOW!!, That was a fantastic demo!";

// Without a display or a sound device of the machine's: the same run everywhere.
ChildOptions on_terminal(const TuneDir& dir) {
  ChildOptions o;
  o.io = ChildOptions::Io::terminal;
  o.columns = 80;
  o.rows = 24;
  o.dir = dir.path().string();
  o.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"};
  return o;
}

// The bytes a terminal gets for `text` written with its line ends turned into CR LF.
std::string as_on_a_terminal(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Every "glimo:" in what the terminal got begins a line.
void expect_messages_at_line_starts(const std::string& shown) {
  std::size_t messages = 0;
  for (std::size_t at = shown.find("glimo:"); at != std::string::npos; at = shown.find("glimo:", at + 1)) {
    ++messages;
    EXPECT_TRUE(at == 0 || shown[at - 1] == '\n') << "a message in mid-line at " << at << ":\n" << shown;
  }
  EXPECT_GT(messages, 0u) << shown;
}

TEST(Messages, EachStartsALineOnATerminalSharedWithTheShow) {
  TuneDir dir;
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* said;
    std::string out;  // standard output alone, when it goes to a file
  } cases[] = {
      // After the closing line, which has no line end of its own.
      {"late_screenshot", {"--fast", "--video=none", "--screenshot=900:late.png", "--key-at=1", "Dorp.mod"},
       "glimo: no screenshot 'late.png'", kClosing},
      {"range_past_the_end", {"--fast", "--video-file=v.gif", "--start=30", "--key-at=1", "Dorp.mod"},
       "glimo: no video file 'v.gif'", kClosing},
      {"tune_not_there", {"--fast", "--video=none", "missing.mod"},
       "glimo: cannot play 'missing.mod': No such file or directory", "\nNot a mod!\n"},
      {"mix_rate_said_before_the_show", {"--fast", "--video=none", "--key-at=1", "Dorp.mod", "70000"},
       "glimo: a mix rate of 70000 is cut", kClosing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {GLIMO_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Child run(argv, on_terminal(dir));
    const int status = run.wait(60);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string shown = run.output();
    EXPECT_NE(shown.find(c.said), std::string::npos) << shown;
    expect_messages_at_line_starts(shown);
    // The show's bytes are all there, in order, none added among them.
    std::string shown_out;
    for (std::size_t at = 0; at < shown.size();) {
      const std::size_t message = shown.find("glimo:", at);
      const std::size_t end = message == std::string::npos ? shown.size() : message;
      shown_out += shown.substr(at, end - at);
      if (message == std::string::npos) break;
      at = shown.find('\n', message);
      at = at == std::string::npos ? shown.size() : at + 1;
    }
    EXPECT_NE(shown_out.find(as_on_a_terminal(c.out)), std::string::npos) << shown;
    // Standard output to a file: the show's bytes and nothing else.
    std::string command = "'" GLIMO_BINARY "'";
    for (const std::string& a : c.args) command += " '" + a + "'";
    const auto r = testing_support::run_command("cd '" + dir.path().string() + "' && " + command, dir);
    EXPECT_EQ(r.out, c.out);
  }
}

// Ctrl-C at the device menu leaves the shell's prompt a line of its own; standard output got
// the menu alone.
TEST(Messages, CtrlCAtTheMenuEndsTheMenusLine) {
  TuneDir dir;
  Child run({GLIMO_BINARY, "--video=none"}, on_terminal(dir));
  for (int i = 0; i < 200 && run.output().find("Select an output device : ") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  run.type("\003");
  const int status = run.wait(20);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string shown = run.output();
  const std::string prompt = "Select an output device : ";
  ASSERT_GE(shown.size(), prompt.size() + 2) << shown;
  EXPECT_EQ(shown.substr(shown.size() - prompt.size() - 2), prompt + "\r\n") << shown;
  EXPECT_EQ(shown.find("glimo:"), std::string::npos) << shown;
}

// A tune that cannot be played, and positional arguments the show cannot use: what goes to
// standard output (the show's own words, kept), the message on standard error, the exit code.
TEST(Messages, BadTunesAndArgumentsAreNamedWithTheirCause) {
  TuneDir dir(TuneDir::tone);
  modwriter::write_file(dir.file("text.mod"), std::vector<std::uint8_t>(2000, 'x'));
  auto cut = modwriter::to_bytes(modwriter::tone_module());
  cut.resize(1200);
  modwriter::write_file(dir.file("cut.mod"), cut);
  std::filesystem::create_directory(dir.file("folder.mod"));
  modwriter::write_file(dir.file("tiny.mod"), {'M', '.', 'K'});
  const struct {
    const char* name;
    std::string args;
    int code;
    const char* out;  // the start of standard output
    const char* err;  // a line of standard error
  } cases[] = {
      {"no_such_file", "missing.mod", 1, "\nNot a mod!\n", "glimo: cannot play 'missing.mod': No such file or directory\n"},
      {"a_directory", "folder.mod", 1, "\nNot a mod!\n", "glimo: cannot play 'folder.mod': a directory\n"},
      {"not_a_module", "text.mod", 1, "\nNot a mod!\n",
       "glimo: cannot play 'text.mod': not a four-channel MOD module (no M.K., M!K!, FLT4 or 4CHN mark)\n"},
      {"too_short", "tiny.mod", 1, "\nNot a mod!\n",
       "glimo: cannot play 'tiny.mod': too short for a module (3 bytes, a header alone has 1084)\n"},
      {"under_a_file", "a.mod/x.mod", 1, "\nNot a mod!\n", "glimo: cannot play 'a.mod/x.mod': Not a directory\n"},
      {"cut_short", "cut.mod", 1, "\nNot a mod!\n", "glimo: cannot play 'cut.mod': cut short (1200 bytes of the "},
      // A second tune, or a word, where a number goes: refused before anything runs.
      {"second_tune_as_mix_rate", "a.mod b.mod", 64, "",
       "glimo: the mix rate 'b.mod' is no number (samples a second, 4661 to 49170; one tune at a time)\n"},
      {"word_as_volume", "a.mod 8000 loud", 64, "", "glimo: the volume 'loud' is no number (a level of 0 to 255)\n"},
      // Taken as the show has always taken them, and said.
      {"digits_then_letters", "a.mod 8000abc --key-at=1", 0, "\n", "glimo: the mix rate '8000abc' is read as 8000\n"},
      {"mix_rate_below_the_lowest", "a.mod 1000 --key-at=1", 0, "\n",
       "glimo: a mix rate of 1000 is below the lowest: playing at 4661\n"},
      {"mix_rate_cut_to_16_bits", "a.mod 100000 --key-at=1", 0, "\n",
       "glimo: a mix rate of 100000 is cut to its low 16 bits: 34464\n"},
      {"volume_above_255", "a.mod 8000 300 --key-at=1", 0, "\n",
       "glimo: a volume of 300 is beyond 0-255: the kit takes its low byte, 44\n"},
      {"volume_negative", "a.mod 8000 -5 --key-at=1", 0, "\n",
       "glimo: a volume of -5 is beyond 0-255: the kit takes its low byte, 251\n"},
      {"arguments_after_the_volume", "a.mod 8000 200 x y --key-at=1", 0, "\n",
       "glimo: the arguments 'x' 'y' after VOLUME are ignored\n"},
      {"plain_arguments_say_nothing", "a.mod 8000 200 --key-at=1", 0, "\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = testing_support::run_command(
        "cd '" + dir.path().string() + "' && SDL_AUDIODRIVER=dummy '" GLIMO_BINARY "' --fast --video=none " + c.args, dir);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.out.substr(0, std::string(c.out).size()), c.out);
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
    if (c.code == 64) {
      EXPECT_NE(r.err.find("Try 'glimo --help'"), std::string::npos) << r.err;
    }
  }
}

// A program that never plays a sound still records its run: --wav is its silence, whole, for
// as long as it ran (the probe's five seconds of waiting for a key that does not come).
TEST(Messages, AProgramWithoutSoundWritesItsSilence) {
  TuneDir dir;
  const auto run = testing_support::run_command(
      "cd '" + dir.path().string() + "' && '" GLIMO_PROBE "' --video=none --fast --wav=quiet.wav", dir);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto w = testing_support::read_wav(dir.file("quiet.wav"));
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.bits, 16);
  EXPECT_GE(w.frames(), 5u * 44100u);
  EXPECT_LT(w.frames(), 5u * 44100u + 4410u);
  for (std::int16_t s : w.samples) ASSERT_EQ(s, 0);
}

// A program of another name: its messages, --version, --help, window title, keys hint and
// snapshots all say its name, never the show's.
TEST(Messages, AProgramsNameIsItsOwnEverywhere) {
  TuneDir dir;
  const auto probe = [&](const std::string& args) {
    return testing_support::run_command(
        "cd '" + dir.path().string() + "' && SDL_AUDIODRIVER=dummy '" GLIMO_PROBE "' " + args, dir);
  };
  const auto version = probe("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "probe 9.8.7\n");
  const auto help = probe("--help");
  EXPECT_EQ(help.out.rfind("Usage: probe [OPTION]...\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("probe-NNNN.png"), std::string::npos) << help.out;
  for (const char* show_only : {"glimo", "TUNE", "no sound chosen", "Not a mod"})
    EXPECT_EQ(help.out.find(show_only), std::string::npos) << show_only << " in\n" << help.out;
  const struct {
    const char* args;
    int code;
    const char* err;
  } refused[] = {
      {"--bogus", 64, "probe: unknown option '--bogus'\nTry 'probe --help' for more information.\n"},
      {"stray", 64, "probe: no arguments are taken, not 'stray'\nTry 'probe --help' for more information.\n"},
      {"--fast --screenshot=900:late.png", 0, "probe: no screenshot 'late.png'"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.args);
    const auto run = probe(std::string("--video=none ") + r.args);
    EXPECT_EQ(run.code, r.code) << run.err;
    EXPECT_NE(run.err.find(r.err), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("glimo:"), std::string::npos) << run.err;
  }

  // In the terminal: the title is the program's while its picture is up, then the one before.
  ChildOptions in_terminal = on_terminal(dir);
  in_terminal.env.insert(in_terminal.env.end(), {"TERM=xterm-256color", "COLORTERM=truecolor"});
  Child pictured({GLIMO_PROBE, "--video=terminal", "--key-at=0.5"}, in_terminal);
  ASSERT_TRUE(WIFEXITED(pictured.wait(20)));
  const std::string drawn = pictured.output();
  const std::size_t titled = drawn.find("\033]2;probe\033\\"), restored = drawn.find("\033[23;0t");
  EXPECT_NE(titled, std::string::npos);
  EXPECT_NE(restored, std::string::npos);
  EXPECT_LT(titled, restored);
  EXPECT_NE(drawn.find("probe ends"), std::string::npos);

  // Live in a window: the title, the hint and the snapshot (F12) named after the program.
  // A server that does not come up in time on a busy machine is tried again, as elsewhere.
  std::unique_ptr<testing_support::Xvfb> server;
  for (int attempt = 0; attempt < 3 && (!server || server->display().empty()); ++attempt)
    server = std::make_unique<testing_support::Xvfb>();
  const testing_support::Xvfb& x = *server;
  ASSERT_FALSE(x.display().empty()) << "no X server of its own (Xvfb and xdotool are installed by the project)";
  ChildOptions o = on_terminal(dir);
  o.env = {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"};
  Child live({GLIMO_PROBE, "--video=window"}, o);
  for (int i = 0; i < 250 && live.output().find("probe: keys:") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(live.output().find("probe: keys:"), std::string::npos) << live.output();
  const std::string xdotool = "DISPLAY=" + x.display() + " xdotool ";
  ASSERT_EQ(std::system(("timeout 20 sh -c \"until " + xdotool + "search --name '^probe$' >/dev/null 2>&1; do sleep 0.1; done\"").c_str()), 0)
      << "no window titled probe";
  ASSERT_EQ(std::system((xdotool + "search --name '^probe$' windowfocus --sync >/dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(std::system((xdotool + "key F12").c_str()), 0);
  const std::string snapshot = dir.file("probe-0001.png");
  for (int i = 0; i < 250 && !std::filesystem::exists(snapshot); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(std::filesystem::exists(snapshot));
  ASSERT_EQ(std::system((xdotool + "key space").c_str()), 0);
  const int status = live.wait(20);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << live.output();
  EXPECT_NE(live.output().find("probe: "), std::string::npos) << live.output();
  for (const char* not_ours : {"glimo:", "glimo-0"})
    EXPECT_EQ(live.output().find(not_ours), std::string::npos) << live.output();
}

}  // namespace

// The keys said at the start of a live run break at spaces within the terminal's width, the lines
// after the first indented.
TEST(Messages, TheKeysHintBreaksAtSpacesWithinTheTerminal) {
  TuneDir dir;
  for (const int columns : {80, 100}) {
    SCOPED_TRACE(columns);
    ChildOptions o = on_terminal(dir);
    o.columns = columns;
    Child run({GLIMO_BINARY, "--video=terminal", "Dorp.mod"}, o);
    const std::string last_words = "at the next stage";
    for (int i = 0; i < 250 && run.output().find(last_words) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.type("\003");
    run.wait(20);
    const std::string shown = run.output();
    const std::size_t from = shown.find("glimo: keys:");
    const std::size_t to = shown.find(last_words, from);
    ASSERT_NE(from, std::string::npos) << shown;
    ASSERT_NE(to, std::string::npos) << shown;
    const std::string hint = shown.substr(from, to + last_words.size() - from);
    std::string joined;
    for (std::size_t at = 0; at <= hint.size();) {
      std::size_t end = hint.find("\r\n", at);
      if (end == std::string::npos) end = hint.size();
      const std::string line = hint.substr(at, end - at);
      EXPECT_LT(line.size(), std::size_t(columns)) << line;
      if (at > 0) {
        EXPECT_EQ(line.substr(0, 4), "    ") << line;
        joined += ' ';
      }
      joined += line.substr(at > 0 ? 4 : 0);
      at = end + 2;
    }
    EXPECT_NE(joined.find("F1 these keys"), std::string::npos) << joined;
    EXPECT_NE(joined.find("any other key ends the show " + last_words), std::string::npos) << joined;
  }
}
