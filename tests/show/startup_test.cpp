// Start-up in-process: the values the command line and the music set-up settle, what they print
// and the way they exit. (What the program itself prints and exits with: tests/app.)
#include <gtest/gtest.h>

#include <filesystem>

#include "modkit/modkit.h"
#include "pc/data_files.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "show/startup.h"
#include "support/capture.h"
#include "support/scratch_dir.h"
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
    pc::load_program(pc::TimeKind::virtual_time);  // no sound card: the menu lists none
  }
  void TearDown() override {
    pc::set_data_file_resolver(nullptr);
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
  // Where the host's resolver finds it, within the length of md.
  std::size_t asked_max = 0;
  pc::set_data_file_resolver([&](const std::string& name, std::size_t max_len) {
    asked_max = max_len;
    return name == "Dorp.mod" ? std::string("a.mod") : std::string();
  });
  pc::push_key('a');
  const Outcome o = start({});
  EXPECT_EQ(o.exit_code, -1);
  EXPECT_EQ(o.out, std::string(kMenuWithoutOutput) + "a\r\n\n");
  EXPECT_EQ(o.s.dev, 0);
  EXPECT_EQ(o.s.mix, 6000);
  EXPECT_EQ(o.s.vol, 255);
  EXPECT_EQ(o.s.stat, 0);
  EXPECT_STREQ(o.s.md, "a.mod");
  EXPECT_EQ(asked_max, sizeof(o.s.md) - 1);
  modstop();

  // Found nowhere, it is looked for by its plain name in the current directory.
  pc::set_data_file_resolver(nullptr);
  pc::push_key('a');
  const Outcome plain = start({});
  EXPECT_STREQ(plain.s.md, "Dorp.mod");
  EXPECT_EQ(plain.exit_code, 1);
  EXPECT_EQ(plain.out, std::string(kMenuWithoutOutput) + "a\r\n\nNot a mod!\n");
}

}  // namespace
