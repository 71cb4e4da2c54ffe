// The host's options beside the show's arguments: which words are the show's, how times and
// percentages are read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/options.h"

namespace {

// Feeds word lists to host::parse_options and checks which words stay positional, how seconds
// become nanoseconds and which percentages pass. The helper builds the argc and argv of a command
// line from a list of strings, and each test walks a table through it. A refused row, marked by an
// empty list or -1, must give an empty optional.
std::optional<host::Options> parse(std::vector<std::string> args, std::string& error) {
  // Goes in before the pointers are taken: inserting moves the strings and would leave the entries
  // of argv dangling.
  args.insert(args.begin(), "glimo");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return host::parse_options(int(argv.size()), argv.data(), error);
}

TEST(Options, AfterTheTuneANegativeNumberIsPositional) {
  const struct {
    std::vector<std::string> args;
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
    // An empty list stands for refusal, so this table cannot express a command line accepted with
    // no positional words.
    if (c.positional.empty()) {
      EXPECT_FALSE(o) << c.args.back();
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
    // "2.5" must give 2500000000. The largest time accepted is 1000000 seconds; 1000001 is
    // refused.
    std::int64_t ns;  // -1: refused
  } cases[] = {
      {"16", 16000000000},  {"2.5", 2500000000}, {".5", 500000000},  {"3.", 3000000000},
      {"0", 0},             {"1000000", 1000000000000000},
      {"0x10", -1},         {"1e3", -1},          {"-1", -1},         {"+1", -1},
      {"inf", -1},          {"nan", -1},          {".", -1},          {"1.2.3", -1},
      {" 1", -1},           {"1 ", -1},           {"1000001", -1},    {"", -1},
  };
  for (const auto& c : cases) {
    // Both options take the same notation for a time, so each text is tried in both; a screenshot
    // also needs a file name after the colon.
    for (const std::string& option : {std::string("--key-at=") + c.text, std::string("--screenshot=") + c.text + ":x.png"}) {
      std::string error;
      const auto o = parse({option}, error);
      if (c.ns < 0) {
        EXPECT_FALSE(o) << option;
        continue;
      }
      ASSERT_TRUE(o) << option << ": " << error;
      // Each command line holds one option, so just one of the two lists is filled. at() throws if
      // neither is, where [] would read out of bounds.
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
    // The tune follows the option, so a bare --separation is refused even with a word after it.
    const auto o = parse({c.arg, "Dorp.mod"}, error);
    if (c.percent < 0) {
      EXPECT_FALSE(o) << c.arg;
      EXPECT_NE(error.find("--separation"), std::string::npos) << c.arg << ": " << error;
    } else {
      ASSERT_TRUE(o) << c.arg << ": " << error;
      EXPECT_EQ(o->separation, c.percent) << c.arg;
      EXPECT_EQ(o->positional, std::vector<std::string>{"Dorp.mod"});
    }
  }
  std::string error;
  EXPECT_FALSE(parse({"Dorp.mod"}, error)->separation);  // unset: the kit's own default
}

}  // namespace
