// The command line: which words are the show's, how times, sizes and percentages are read, the
// rules between options, and the README's option table against the one the parser reads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

// The words are taken by value because argv needs writable characters that stay put until the
// parser returns. The program name goes in first, as the insert may move the strings and leave
// earlier pointers dangling. argv holds exactly argc pointers with no null after them, so the
// parser must go by the count.
std::optional<app::Options> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "glimo");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return app::parse_options(int(argv.size()), argv.data(), error);
}

TEST(Options, AfterTheTuneANegativeNumberIsPositional) {
  const struct {
    std::vector<std::string> args;
    // Since an empty list means refusal, a command line that is accepted without a positional word
    // cannot be a case here.
    std::vector<std::string> positional;  // empty: refused
  } cases[] = {
      {{"a.mod", "-5"}, {"a.mod", "-5"}},
      {{"a.mod", "8000", "-3"}, {"a.mod", "8000", "-3"}},
      {{"a.mod", "-5", "--fast"}, {"a.mod", "-5"}},
      {{"--", "-5.mod", "-x"}, {"-5.mod", "-x"}},
      {{"-5"}, {}},          // before the tune it is an option, and none such exists
      {{"a.mod", "-x"}, {}},
      {{"a.mod", "--5"}, {}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto o = parse(c.args, error);
    if (c.positional.empty()) {
      EXPECT_FALSE(o) << c.args.back();
      // Checking the reason keeps a case from passing because the parser stumbled over something
      // else, such as the tune.
      EXPECT_NE(error.find("unknown option"), std::string::npos) << error;
    } else {
      ASSERT_TRUE(o) << c.args.back() << ": " << error;
      EXPECT_EQ(o->positional, c.positional);
    }
  }
}

TEST(Options, SecondsAreDecimal) {
  const struct {
    const char* text;
    // Whole nanoseconds compare exactly, with no rounding allowance: "2.5" must give 2500000000.
    // The largest time taken, 1000000 s, is 10^15 ns and fits easily; one second more is refused.
    std::int64_t ns;  // -1: refused
  } cases[] = {
      {"16", 16000000000},  {"2.5", 2500000000}, {".5", 500000000},  {"3.", 3000000000},
      {"0", 0},             {"1000000", 1000000000000000},
      {"0x10", -1},         {"1e3", -1},          {"-1", -1},         {"+1", -1},
      {"inf", -1},          {"nan", -1},          {".", -1},          {"1.2.3", -1},
      {" 1", -1},           {"1 ", -1},           {"1000001", -1},    {"", -1},
  };
  for (const auto& c : cases) {
    // Both options must read a time alike, so each text goes through both: ".5" becomes
    // --key-at=.5 and --screenshot=.5:x.png. The empty text leaves the screenshot nothing before
    // its colon.
    for (const std::string& option : {std::string("--key-at=") + c.text, std::string("--screenshot=") + c.text + ":x.png"}) {
      std::string error;
      const auto o = parse({option}, error);
      if (c.ns < 0) {
        EXPECT_FALSE(o) << option;
        continue;
      }
      ASSERT_TRUE(o) << option << ": " << error;
      // One option is parsed at a time, so an empty key list means the time belongs to the
      // screenshot. If neither list was filled, at(0) throws instead of reading past the end.
      const std::int64_t at = o->keys_at_ns.empty() ? o->screenshots.at(0).at_ns : o->keys_at_ns.at(0);
      EXPECT_EQ(at, c.ns) << option;
    }
  }
}

TEST(Options, SeparationIsAWholePercentage) {
  const struct {
    const char* arg;
    int percent;  // -1: refused
  } cases[] = {
      {"--separation=0", 0}, {"--separation=60", 60}, {"--separation=100", 100}, {"--separation=101", -1},
      {"--separation=-5", -1}, {"--separation=50.5", -1}, {"--separation=1000", -1}, {"--separation=", -1},
      {"--separation", -1},    {"--separation=x", -1},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto o = parse({c.arg, "Dorp.mod"}, error);
    if (c.percent < 0) {
      EXPECT_FALSE(o) << c.arg;
      EXPECT_NE(error.find("--separation"), std::string::npos) << c.arg << ": " << error;
    } else {
      ASSERT_TRUE(o) << c.arg << ": " << error;
      EXPECT_EQ(o->separation, c.percent) << c.arg;
      // The option must not swallow the word after it: the tune is still the one positional word.
      EXPECT_EQ(o->positional, std::vector<std::string>{"Dorp.mod"});
    }
  }
  std::string error;
  EXPECT_FALSE(parse({"Dorp.mod"}, error)->separation);  // unset: the kit's own default
}

TEST(Options, InterpolationIsOneOfThreeNames) {
  using app::Interpolation;
  const struct {
    const char* arg;
    // Names are matched with their case, so "Spline" is refused although "spline" is taken.
    std::optional<Interpolation> mode;  // nullopt: refused
  } cases[] = {
      {"--interpolation=nearest", Interpolation::nearest}, {"--interpolation=linear", Interpolation::linear},
      {"--interpolation=spline", Interpolation::spline},   {"--interpolation=Spline", std::nullopt},
      {"--interpolation=cubic", std::nullopt},             {"--interpolation=", std::nullopt},
      {"--interpolation", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto o = parse({c.arg, "Dorp.mod"}, error);
    if (!c.mode) {
      EXPECT_FALSE(o) << c.arg;
      EXPECT_NE(error.find("--interpolation"), std::string::npos) << c.arg << ": " << error;
    } else {
      ASSERT_TRUE(o) << c.arg << ": " << error;
      EXPECT_EQ(o->interpolation, c.mode) << c.arg;
    }
  }
  std::string error;
  EXPECT_FALSE(parse({"Dorp.mod"}, error)->interpolation);
}

TEST(Options, VideoSizeIsBoundedEvenForAnMp4AndWantsAVideoFile) {
  const struct {
    std::vector<std::string> args;
    // The limits show in pairs of cases. 4096x2304 is 9437184 pixels and passes either way round,
    // while 4096x2400 has the same longest side but 9830400 pixels. 4097x16 is small in area and
    // fails on its side alone, as 15x480 does at the lower end.
    const char* error;  // a part of the message; nullptr: taken
  } cases[] = {
      {{"--video-file=a.mkv", "--video-size=4096x2304"}, nullptr},
      {{"--video-file=a.mkv", "--video-size=2304x4096"}, nullptr},
      {{"--video-file=a.mkv", "--video-size=16x16"}, nullptr},
      {{"--video-file=a.mkv", "--video-size=4097x16"}, "--video-size wants"},
      {{"--video-file=a.mkv", "--video-size=4096x2400"}, "--video-size wants"},  // sides fit, the area not
      {{"--video-file=a.mkv", "--video-size=8192x8192"}, "--video-size wants"},
      {{"--video-file=a.mkv", "--video-size=15x480"}, "--video-size wants"},
      {{"--video-file=a.mkv", "--video-size=641x481"}, nullptr},
      {{"--video-file=a.gif", "--video-size=641x481"}, nullptr},
      {{"--video-file=a.mp4", "--video-size=641x480"}, "even width and height"},
      {{"--video-size=640x481", "--video-file=a.MP4"}, "even width and height"},  // in either order
      {{"--video-file=a.mp4", "--video-size=1440x1080"}, nullptr},
      {{"--video-size=1440x1080"}, "--video-size goes with --video-file"},  // no file: nothing would take it
      {{"--video-size=1440x1080", "--screenshot=5:a.png"}, "--video-size goes with --video-file"},
  };
  // The even-size rule depends on two options that may come in either order, so it cannot be
  // settled while --video-size is being read. The .MP4 case also shows that the ending counts in
  // capitals.
  for (const auto& c : cases) {
    std::string error;
    const auto o = parse(c.args, error);
    if (!c.error) {
      EXPECT_TRUE(o) << c.args.back() << ": " << error;
    } else {
      EXPECT_FALSE(o) << c.args.back();
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(Options, MessagesQuoteWhatTheUserTyped) {
  // The escape byte sits once in an option's name and otherwise in a value, as each may be quoted
  // by a different message. In these literals \x takes in every hex digit that follows, so the
  // character after \x1b must not be one.
  for (const char* arg : {"--x\x1b]0;title\a\x1b[2J", "--video=\x1b[2J", "--key-at=\x1b[2J",
                                 "--video-file=\x1b[2J.avi", "--screenshot=\x1b[2J", "--separation=\x1b[2J"}) {
    std::string error;
    EXPECT_FALSE(parse({arg}, error)) << arg;
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    // The closing quote directly follows the octal code, so the escape byte is expected in a
    // quoted piece of its own, apart from the text after it.
    EXPECT_NE(error.find("$'\\033'"), std::string::npos) << error;
  }
}

// The README lists the options in the table's order, each by the form --help gives it.
TEST(Options, ReadmeTableIsTheParsersTable) {
  std::ifstream readme(GLIMO_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme);
  std::vector<std::string> listed;
  std::string line;
  bool in_table = false;
  while (std::getline(readme, line)) {
    // The heading must match to the letter. If it is reworded in the README, no row is collected
    // and the final comparison fails.
    if (line == "| Option | Does |") {
      in_table = true;
      continue;
    }
    // The dashed line under the heading also starts with a bar and would otherwise be taken for an
    // option.
    if (!in_table || line.rfind("|---", 0) == 0) continue;
    if (line.empty() || line[0] != '|') break;
    // The search starts behind the row's opening bar and blank, so it finds the bar that ends the
    // first cell.
    const std::size_t end = line.find(" | ", 2);
    std::string first = line.substr(2, end - 2);
    // A bar inside a Markdown cell is written with a backslash, so a\|b is turned back into a|b,
    // as the synopsis has it.
    for (std::size_t at; (at = first.find("\\|")) != std::string::npos;) first.replace(at, 2, "|");
    listed.push_back(first);
  }
  std::vector<std::string> table;
  for (const app::Option& option : app::option_table())
    table.push_back((option.alias ? "`" + std::string(option.alias) + "`, " : std::string()) + "`" +
                    app::synopsis(option) + "`");
  // Order, number and text must all agree, so a new option needs its README row at the same place
  // as in the parser's table, with any alias first.
  EXPECT_EQ(listed, table);
}

}  // namespace
