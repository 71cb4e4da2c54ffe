// The host's options beside the show's arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/options.h"

namespace {

std::optional<host::Options> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "glimo");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return host::parse_options(int(argv.size()), argv.data(), error);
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
      EXPECT_EQ(o->positional, std::vector<std::string>{"Dorp.mod"});
    }
  }
  std::string error;
  EXPECT_FALSE(parse({"Dorp.mod"}, error)->separation);  // unset: the kit's own default
}

}  // namespace
