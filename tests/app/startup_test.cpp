// Start-up through the program itself: what it prints, its exit codes, and the sound file of a
// run, with the data and sound ports wired by the host.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/wav_reader.h"
#include "tools/modwriter.h"

namespace {

using testing_support::ScratchDir;
using testing_support::TuneDir;

const char kMenuWithoutOutput[] =
    "a.    PC Speaker           \r\np.    No sound             \r\n\n\rSelect an output device : ";

// --- Through the program ---

TEST(StartUpBinary, DefaultTuneIsFoundBesideTheProgram) {
  // Not in the current directory: the program's own, where the build put the tune. The menu
  // takes the speaker, the space ends the show.
  ScratchDir dir;
  const auto r = testing_support::run_command("(printf 'a ' | '" GLIMO_BINARY "' --fast)", dir);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("Not a mod!"), std::string::npos) << r.out;
}

struct BinaryCase {
  const char* name;
  std::string args;
  int code;
  std::string out;
  const char* err;  // a part of standard error
};

TEST(StartUpBinary, ExitCodesAndMessages) {
  ScratchDir dir;
  const auto bytes = modwriter::to_bytes(modwriter::tone_module());
  modwriter::write_file(dir.file("a.mod"), bytes);
  auto huge = bytes;
  huge.resize(9u << 20);
  modwriter::write_file(dir.file("huge.mod"), huge);
  const std::string long_name = std::string(41, 'y');
  std::filesystem::create_hard_link(dir.file("a.mod"), dir.file("link.mod"));
  ASSERT_EQ(::mkfifo(dir.file("fifo.mod").c_str(), 0600), 0);
  auto mk = modwriter::tone_module();
  mk.signature = {'M', '&', 'K', '!'};
  modwriter::write_file(dir.file("mk.mod"), modwriter::to_bytes(mk));
  const std::string play = " --key-at=1 " + dir.file("a.mod");
  modwriter::write_file(dir.file("old_trace.txt"), {'o', 'l', 'd'});
  std::filesystem::create_hard_link(dir.file("old_trace.txt"), dir.file("trace_link.txt"));
  const BinaryCase cases[] = {
      {"menu_at_end_of_input", "", 2, std::string(kMenuWithoutOutput) + "\r\n", "No sound"},
      {"menu_with_a_sound_file", "--wav=" + dir.file("m.wav"), 2,
       "a.    PC Speaker           \r\nh.    Sound Blaster   (220)\r\np.    No sound             \r\n"
       "\n\rSelect an output device : \r\n",
       "No sound"},
      {"missing_tune", dir.file("missing.mod"), 1, "\nNot a mod!\n", ""},
      {"too_large", dir.file("huge.mod"), 1, "\nOut of memory!\n", ""},
      {"name_too_long", long_name, 1, "", "longer than 40"},
      {"tune_plays", dir.file("a.mod") + " 8000 --key-at=1", 0, "\n", ""},
      {"bad_option", "--frobnicate " + dir.file("a.mod"), 64, "", "unknown option '--frobnicate'"},
      // An output that cannot be made is refused before the show starts: nothing of it printed.
      {"screenshot_unwritable", "--screenshot=1:" + dir.file("no/such/dir/x.png") + " --key-at=1 " + dir.file("a.mod"),
       73, "", "cannot write"},
      {"screenshot_after_the_end", "--screenshot=900:" + dir.file("late.png") + " --key-at=1 " + dir.file("a.mod"), 0,
       "\n", "no screenshot"},
      // Outputs that are the tune itself, by any name: refused before anything is written.
      {"sound_file_is_the_tune", "--wav=" + dir.file("a.mod") + play, 64, "", "is the tune"},
      {"screenshot_is_a_link_to_the_tune", "--screenshot=1:" + dir.file("link.mod") + play, 64, "", "is the tune"},
      {"port_trace_is_the_tune", "--trace-ports=" + dir.file("a.mod") + play, 64, "", "is the tune"},
      // Two outputs that are one file, by name before it exists and by inode after.
      {"sound_file_is_the_trace", "--wav=" + dir.file("one.wav") + " --trace-ports=" + dir.file("./one.wav") + play, 64,
       "", "are one file"},
      {"sound_file_is_a_screenshot", "--wav=" + dir.file("b.wav") + " --screenshot=1:" + dir.file("b.wav") + play, 64,
       "", "are one file"},
      {"trace_is_a_link_to_a_screenshot", "--screenshot=1:" + dir.file("old_trace.txt") + " --trace-ports=" +
       dir.file("trace_link.txt") + play, 64, "", "are one file"},
      {"two_outputs_to_a_device", "--wav=/dev/null --trace-ports=/dev/null" + play, 0, "\n", ""},
      // A run that cannot start its tune leaves no sound file.
      {"no_sound_file_without_a_tune", "--wav=" + dir.file("x.wav") + " " + dir.file("missing.mod"), 1,
       "\nNot a mod!\n", ""},
      {"no_sound_file_at_no_sound", "--wav=" + dir.file("x.wav"), 2, "", "No sound"},
      {"fifo_is_refused_at_once", dir.file("fifo.mod"), 1, "\nNot a mod!\n", ""},
      {"m_and_k_signature", dir.file("mk.mod"), 1, "\nNot a mod!\n", ""},
      {"sound_file_unwritable", "--wav=" + dir.file("no/such/dir/x.wav") + play, 73, "", "cannot create"},
      {"sound_file_on_a_full_device", "--wav=/dev/full" + play, 73, "\n",
       "writing the sound file failed: '/dev/full': No space left on device"},
      {"negative_volume_after_the_tune", dir.file("a.mod") + " 8000 -5 --key-at=1", 0, "\n", ""},
      {"negative_number_before_the_tune", "-5 " + dir.file("a.mod"), 64, "", "unknown option '-5'"},
      {"hexadecimal_seconds", "--key-at=0x10" + play, 64, "", "--key-at wants"},
      // The port trace: made only by a run that starts its tune, over an old one only when whole.
      {"port_trace_written", "--trace-ports=" + dir.file("trace.txt") + play, 0, "\n", ""},
      {"port_trace_unwritable", "--trace-ports=" + dir.file("no/such/dir/t.txt") + play, 73, "", "cannot write the port trace"},
      {"port_trace_on_a_full_device", "--trace-ports=/dev/full" + play, 73, "\n", "writing the port trace"},
      {"no_port_trace_without_a_tune", "--trace-ports=" + dir.file("old_trace.txt") + " " + dir.file("missing.mod"), 1,
       "\nNot a mod!\n", ""},
      {"no_port_trace_at_no_sound", "--trace-ports=" + dir.file("t.txt"), 2, "", "No sound"},
  };
  for (const BinaryCase& c : cases) {
    const auto r = testing_support::run_command(std::string(GLIMO_BINARY) + " --fast " + c.args, dir);
    EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.name;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
  }
  // The runs that did not start a tune left no sound file or trace; the refused ones the tune as
  // it was.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.wav")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("t.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("one.wav")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.wav")));
  EXPECT_EQ(testing_support::read_bytes(dir.file("old_trace.txt")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(testing_support::read_bytes(dir.file("a.mod")), bytes);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".glimo-"), std::string::npos) << entry.path();
  // The trace of the run that played: mode 13h set through the sequencer, the status polled.
  const std::vector<std::uint8_t> trace = testing_support::read_bytes(dir.file("trace.txt"));
  const std::string text(trace.begin(), trace.end());
  EXPECT_NE(text.find(" out 16 03C4 "), std::string::npos);
  EXPECT_NE(text.find(" in 8 03DA "), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

// The show keeps the low 16 bits of the mix rate it is given: a rate typed beyond them is said
// once, with what plays.
TEST(StartUpBinary, MixRateCutToSixteenBitsIsSaidOnce) {
  TuneDir dir(TuneDir::tone);
  const struct {
    const char* rate;
    const char* said;
  } cases[] = {
      {"8000", ""},
      {"65535", "glimo: a mix rate of 65535 is more than the mixer takes: playing at 49170\n"},
      {"70000", "glimo: a mix rate of 70000 is cut to its low 16 bits, 4464: playing at 4661\n"},
      {"100000", "glimo: a mix rate of 100000 is cut to its low 16 bits: 34464\n"},
      {"65536", "glimo: a mix rate of 65536 is cut to its low 16 bits, 0: playing at 4661\n"},
      {"125536", "glimo: a mix rate of 125536 is cut to its low 16 bits: 60000\n"
                 "glimo: a mix rate of 60000 is more than the mixer takes: playing at 49170\n"},
      {"-5", "glimo: a mix rate of -5 is cut to its low 16 bits: 65531\n"
             "glimo: a mix rate of 65531 is more than the mixer takes: playing at 49170\n"},
  };
  for (const auto& c : cases) {
    const auto r = testing_support::run_command(
        std::string(GLIMO_BINARY) + " --fast --key-at=1 " + dir.file("a.mod") + " " + c.rate, dir);
    EXPECT_EQ(r.code, 0) << c.rate << "\n" << r.err;
    EXPECT_EQ(r.err, c.said) << c.rate;
  }
}

// A tune named by a path too long for the show: where the name alone would fit, the message says
// how to play it; a name that is itself too long gets no such advice.
TEST(StartUpBinary, ATuneNameTooLongSaysHowToPlayIt) {
  ScratchDir dir;
  const std::string folder = dir.file(std::string(40, 'f'));
  std::filesystem::create_directory(folder);
  modwriter::write_file(folder + "/a.mod", modwriter::to_bytes(modwriter::tone_module()));
  const std::string advice = "(start glimo in the tune's folder and give its name alone)";
  const struct {
    std::string tune;
    bool advised;
  } cases[] = {{folder + "/a.mod", true}, {std::string(41, 'y'), false}, {folder + "/" + std::string(41, 'y'), false}};
  for (const auto& c : cases) {
    const auto r = testing_support::run_command(std::string(GLIMO_BINARY) + " --fast '" + c.tune + "'", dir);
    EXPECT_EQ(r.code, 1) << c.tune;
    EXPECT_NE(r.err.find("is longer than 40 characters"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(advice) != std::string::npos, c.advised) << r.err;
  }
  const auto r = testing_support::run_command("cd '" + folder + "' && " GLIMO_BINARY " --fast --key-at=1 a.mod", dir);
  EXPECT_EQ(r.code, 0) << r.err;
}

// A display named but not there: said in the program's words, with nothing from a window system
// that was not asked for (the Wayland library's complaint of a missing runtime folder), and the
// show plays on without a window.
TEST(StartUpBinary, ADisplayThatCannotBeOpenedIsNamed) {
  TuneDir dir(TuneDir::tone);
  const auto r = testing_support::run_command(
      // (LeakSanitizer's list of the suppressions it used would follow the message otherwise.)
      "env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER DISPLAY=:9876 SDL_AUDIODRIVER=dummy "
      "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" '" GLIMO_BINARY
      "' --video=window --key-at=0.1 " + dir.file("a.mod"),
      dir);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "glimo: no display (the display ':9876' could not be opened); running without a window\n");
}

// A disk that fills part way through the show (a file size limit stands in for it): the sound
// file's writes fail, and what was written of it goes.
TEST(StartUpBinary, SoundFileCutShortByAFullDiskIsRemoved) {
  TuneDir dir(TuneDir::tone);
  const std::string wav = dir.file("a.wav");
  const auto r = testing_support::run_command("trap '' XFSZ; ulimit -f 16; exec " + std::string(GLIMO_BINARY) +
                                                  " --fast --key-at=3 --wav=" + wav + " " + dir.file("a.mod"),
                                              dir);
  EXPECT_EQ(r.code, 73) << r.err;
  EXPECT_NE(r.err.find("writing the sound file"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(wav));
}

TEST(StartUpBinary, SoundFileHoldsTheTuneOnTheShowClock) {
  TuneDir dir(TuneDir::tone);
  const std::string wav = dir.file("a.wav");
  const auto r = testing_support::run_command(
      std::string(GLIMO_BINARY) + " --fast --key-at=1.5 --wav=" + wav + " " + dir.file("a.mod") + " 8000", dir);
  ASSERT_EQ(r.code, 0) << r.err;
  const testing_support::Wav w = testing_support::read_wav(wav);
  EXPECT_EQ(w.rate, 8000);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.bits, 16);
  // The show ends at the key (or later, at its next look at the keyboard).
  EXPECT_GE(w.frames(), 12000u);
  bool sound = false;
  for (std::size_t i = 0; i < 8000 * 2; ++i) sound = sound || w.samples[i] != 0;
  EXPECT_TRUE(sound);
  // Every run the same file.
  const auto first = testing_support::read_bytes(wav);
  testing_support::run_command(
      std::string(GLIMO_BINARY) + " --fast --key-at=1.5 --wav=" + wav + " " + dir.file("a.mod") + " 8000", dir);
  EXPECT_EQ(testing_support::read_bytes(wav), first);
}

// The device menu answered from standard input in virtual time: the show starts at 0 however
// soon the answer is read, not at the first scripted key, and every run gives the same file.
TEST(StartUpBinary, MenuAnsweredFromInputInVirtualTime) {
  ScratchDir dir;
  modwriter::write_file(dir.file("keys"), {'h'});
  const std::string wav = dir.file("m.wav");
  std::vector<std::uint8_t> first;
  for (int run = 0; run < 3; ++run) {
    const auto r = testing_support::run_command("sh -c 'exec " + std::string(GLIMO_BINARY) +
                                                    " --fast --video=none --key-at=20 --wav=" + wav + " <\"" + dir.file("keys") + "\"'",
                                                dir);
    ASSERT_EQ(r.code, 0) << r.err;
    const testing_support::Wav w = testing_support::read_wav(wav);
    std::size_t silent = 0;
    while (silent < w.samples.size() && w.samples[silent] == 0) ++silent;
    EXPECT_LT(silent / std::size_t(w.channels), std::size_t(w.rate)) << "run " << run;
    if (run == 0) first = testing_support::read_bytes(wav);
    EXPECT_EQ(testing_support::read_bytes(wav), first) << "run " << run;
  }
}

}  // namespace
