// Start-up: the command line and the music set-up, in-process for the values it settles and
// through the program itself for what it prints and its exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "host/audio.h"
#include "modkit/modkit.h"
#include "pc/machine.h"
#include "show/startup.h"
#include "support/sound_files.h"
#include "tools/modwriter.h"

namespace {

using testing_support::capture_stdout;
using testing_support::ScratchDir;

const char kMenuWithoutOutput[] =
    "a.    PC Speaker           \r\np.    No sound             \r\n\n\rSelect an output device : ";

// Runs StartMusic in a scratch directory holding a.mod, a 40-character-named tune and a
// file too large to be a tune.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    const auto bytes = modwriter::to_bytes(modwriter::tone_module());
    modwriter::write_file("a.mod", bytes);
    modwriter::write_file(std::string(36, 'x') + ".mod", bytes);
    auto huge = bytes;
    huge.resize(9u << 20);
    modwriter::write_file("huge.mod", huge);
    pc::reset(pc::TimeKind::virtual_time);
    host::audio::configure({false, false, ""});
  }
  void TearDown() override {
    modstop();
    host::audio::shutdown();
    std::filesystem::current_path(cwd_);
  }

  struct Outcome {
    int exit_code = -1;  // -1: StartMusic returned, the tune plays
    std::string out;
    StartUp s;
  };

  Outcome start(std::vector<std::string> args) {
    args.insert(args.begin(), "glimo");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Outcome o;
    o.out = capture_stdout([&] {
      try {
        StartMusic(int(argv.size()), argv.data(), o.s);
      } catch (const pc::ExitRequest& e) {
        o.exit_code = e.code;
      }
    });
    return o;
  }

 private:
  ScratchDir dir_;
  std::filesystem::path cwd_;
};

TEST_F(StartUpTest, ArgumentsSetTuneMixRateAndVolume) {
  const std::string forty = std::string(36, 'x') + ".mod";
  const struct {
    std::vector<std::string> args;
    const char* md;
    std::int16_t mix, vol;
  } cases[] = {
      {{"a.mod"}, "a.mod", 6000, 255},
      {{"a.mod", "8000"}, "a.mod", 8000, 255},
      {{"a.mod", "8000", "100"}, "a.mod", 8000, 100},
      {{"a.mod", "70000"}, "a.mod", 4464, 255},
      {{"a.mod", "12x", "-3"}, "a.mod", 12, -3},
      {{"a.mod", "zz", "7", "ignored"}, "a.mod", 0, 7},
      {{forty}, forty.c_str(), 6000, 255},
  };
  for (const auto& c : cases) {
    const Outcome o = start(c.args);
    EXPECT_EQ(o.exit_code, -1) << c.args[0];
    EXPECT_EQ(o.out, "\n");
    EXPECT_STREQ(o.s.md, c.md);
    EXPECT_EQ(o.s.mix, c.mix) << c.args.size();
    EXPECT_EQ(o.s.vol, c.vol) << c.args.size();
    EXPECT_EQ(o.s.dev, 7);
    EXPECT_EQ(o.s.stat, 0);
    EXPECT_EQ(o.s.argc, std::int16_t(c.args.size()));
    modstop();
  }
}

TEST_F(StartUpTest, FailuresPrintTheirMessageAndExit) {
  const struct {
    std::vector<std::string> args;
    int code;
    const char* out;
  } cases[] = {
      {{"missing.mod"}, 1, "\nNot a mod!\n"},
      {{"huge.mod"}, 1, "\nOut of memory!\n"},
      {{std::string(37, 'x') + ".mod"}, 1, ""},  // 41 characters: refused, never cut
      {{}, 2, ""},                               // the menu, then end of input
  };
  for (const auto& c : cases) {
    const Outcome o = start(c.args);
    EXPECT_EQ(o.exit_code, c.code);
    EXPECT_EQ(o.out, c.args.empty() ? std::string(kMenuWithoutOutput) + "\r\n" : c.out);
  }

  std::int16_t stat = -1;
  modsetup("a.mod", 4, 0, 6000, 7, &stat);
  ASSERT_EQ(stat, 0);
  const Outcome again = start({"a.mod"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_EQ(again.out, "\nAlready playing!\n");
}

TEST_F(StartUpTest, WithoutArgumentsTheMenuChoosesAndTheDefaultTuneIsFound) {
  // Not in this directory: the tune beside the program (the test binary lives beside it too).
  pc::push_key('a');
  const Outcome o = start({});
  EXPECT_EQ(o.exit_code, -1);
  EXPECT_EQ(o.out, std::string(kMenuWithoutOutput) + "a\r\n\n");
  EXPECT_EQ(o.s.dev, 0);
  EXPECT_EQ(o.s.mix, 6000);
  EXPECT_EQ(o.s.vol, 255);
  EXPECT_EQ(o.s.stat, 0);
  EXPECT_TRUE(std::filesystem::equivalent(o.s.md, std::string(GLIMO_BUILD_DIR) + "/Dorp.mod")) << o.s.md;
  modstop();

  // Here in the current directory it is taken by its plain name.
  std::filesystem::copy_file(std::string(GLIMO_BUILD_DIR) + "/Dorp.mod", "Dorp.mod");
  pc::push_key('a');
  EXPECT_STREQ(start({}).s.md, "Dorp.mod");
}

// --- Through the program ---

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
      {"screenshot_unwritable", "--screenshot=1:" + dir.file("no/such/dir/x.png") + " --key-at=1 " + dir.file("a.mod"),
       73, "\n", "cannot write"},
      {"screenshot_after_the_end", "--screenshot=900:" + dir.file("late.png") + " --key-at=1 " + dir.file("a.mod"), 0,
       "\n", "no screenshot"},
      // Outputs that are the tune itself, by any name: refused before anything is written.
      {"sound_file_is_the_tune", "--wav=" + dir.file("a.mod") + play, 64, "", "is the tune"},
      {"screenshot_is_a_link_to_the_tune", "--screenshot=1:" + dir.file("link.mod") + play, 64, "", "is the tune"},
      // A run that cannot start its tune leaves no sound file.
      {"no_sound_file_without_a_tune", "--wav=" + dir.file("x.wav") + " " + dir.file("missing.mod"), 1,
       "\nNot a mod!\n", ""},
      {"no_sound_file_at_no_sound", "--wav=" + dir.file("x.wav"), 2, "", "No sound"},
      {"fifo_is_refused_at_once", dir.file("fifo.mod"), 1, "\nNot a mod!\n", ""},
      {"m_and_k_signature", dir.file("mk.mod"), 1, "\nNot a mod!\n", ""},
      {"sound_file_unwritable", "--wav=" + dir.file("no/such/dir/x.wav") + play, 73, "\n", "cannot create"},
      {"sound_file_on_a_full_device", "--wav=/dev/full" + play, 73, "\n", "writing the sound file"},
      {"negative_volume_after_the_tune", dir.file("a.mod") + " 8000 -5 --key-at=1", 0, "\n", ""},
      {"negative_number_before_the_tune", "-5 " + dir.file("a.mod"), 64, "", "unknown option '-5'"},
      {"hexadecimal_seconds", "--key-at=0x10" + play, 64, "", "--key-at wants"},
  };
  for (const BinaryCase& c : cases) {
    const auto r = testing_support::run_command(std::string(GLIMO_BINARY) + " --fast " + c.args, dir);
    EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.name;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
  }
  // The runs that did not start a tune left no sound file; the refused ones the tune as it was.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.wav")));
  EXPECT_EQ(testing_support::read_bytes(dir.file("a.mod")), bytes);
}

TEST(StartUpBinary, SoundFileHoldsTheTuneOnTheShowClock) {
  ScratchDir dir;
  modwriter::write_file(dir.file("a.mod"), modwriter::to_bytes(modwriter::tone_module()));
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

}  // namespace
