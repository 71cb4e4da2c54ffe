// The manual pages made at build time: every option --help lists is in the rendered page, every
// exit status of the README in the show's, and groff renders the pages without a warning.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "support/child.h"

namespace {

using testing_support::output_of;

struct ManualCase {
  const char* program;
  const char* page;
};

void PrintTo(const ManualCase& c, std::ostream* os) { *os << c.program; }

class Manual : public ::testing::TestWithParam<ManualCase> {};

TEST_P(Manual, ListsEveryOptionOfHelpAndRendersWithoutWarnings) {
  const std::string help = output_of(std::string(GLIMO_BUILD_DIR "/") + GetParam().program + " --help");
  const std::string page = std::string(GLIMO_BUILD_DIR "/packaging/") + GetParam().page;
  // -ww: every warning; -z: no output but the warnings, on standard error.
  const std::string warnings = output_of("groff -man -Tutf8 -ww -z " + page + " 2>&1");
  EXPECT_EQ(warnings, "") << page;
  // The section of the options alone, from its heading to the next one.
  const std::string rendered = output_of("groff -man -Tascii -P-cbou " + page + " 2>/dev/null");
  const std::size_t from = rendered.find("\nOPTIONS\n"), to = rendered.find("\nKEYS\n");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << "no OPTIONS in\n" << rendered;
  const std::string text = rendered.substr(from, to - from);

  // The options as --help lists them: each line's first word when it begins with a dash, and the
  // other spelling after a comma ("-h, --help").
  const std::regex option_line(R"(^  (-[-\w]+)(?:, (--[-\w]+))?)");
  int options = 0;
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    const std::string line = help.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? help.size() : end + 1;
    std::smatch m;
    if (!std::regex_search(line, m, option_line)) continue;
    for (std::size_t i = 1; i < m.size(); ++i) {
      if (!m[i].matched) continue;
      ++options;
      EXPECT_NE(text.find(m[i].str()), std::string::npos) << m[i].str() << " is in --help but not in " << page;
    }
  }
  EXPECT_GT(options, 10) << "no options read from --help:\n" << help;
}

// The README's exit statuses are the show's page's.
TEST(Manual, ListsEveryExitStatusOfTheReadme) {
  const std::string readme = output_of("cat " GLIMO_SOURCE_DIR "/README.md");
  const std::string rendered = output_of("groff -man -Tascii -P-cbou " GLIMO_BUILD_DIR "/packaging/glimo.6 2>/dev/null");
  const std::size_t from = rendered.find("\nEXIT STATUS\n"), to = rendered.find("\nENVIRONMENT\n");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << rendered;
  const std::string section = rendered.substr(from, to - from);
  const std::regex row(R"(\n\| (\d+) \|)");
  int codes = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), row); it != std::sregex_iterator(); ++it) {
    ++codes;
    const std::regex item("\n {7}" + (*it)[1].str() + " ");
    EXPECT_TRUE(std::regex_search(section, item)) << "exit status " << (*it)[1] << " is in the README but not in glimo.6";
  }
  EXPECT_GT(codes, 10) << "no exit statuses read from the README";
}

INSTANTIATE_TEST_SUITE_P(Programs, Manual,
                         ::testing::Values(ManualCase{"glimo", "glimo.6"}, ManualCase{"glimo-gallery", "glimo-gallery.6"}),
                         [](const auto& info) { return std::string(info.param.program) == "glimo" ? "Show" : "Gallery"; });

}  // namespace
