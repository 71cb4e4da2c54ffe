// Names quoted for a terminal: what a shell would read back as the same bytes, with nothing a
// terminal takes as a command left raw.
#include <gtest/gtest.h>

#include <string>

#include "pc/quote.h"

namespace {

TEST(Quote, ControlCharactersAreEscapedOutsideTheQuotes) {
  const struct {
    std::string name;
    const char* quoted;
  } cases[] = {
      {"a.wav", "'a.wav'"},
      {"", "''"},
      {"it's", "'it'\\''s'"},
      {"a\x1b]0;x\a", "'a'$'\\033'']0;x'$'\\a'"},
      {"\x1b[2Jb", "$'\\033''[2Jb'"},
      {"tab\there\n", "'tab'$'\\t''here'$'\\n'"},
      {"del\x7f", "'del'$'\\177'"},
      {"caf\xc3\xa9.mod", "'caf\xc3\xa9.mod'"},    // UTF-8 text stays as it is
      {"csi\xc2\x9b" "2J", "'csi'$'\\302\\233''2J'"},  // a C1 control in UTF-8 does not
      {"bad\xff", "'bad'$'\\377'"},                // nor a byte that is no UTF-8
      {"cut\xe2\x82", "'cut'$'\\342\\202'"},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::quoted(c.name), c.quoted) << c.name;
}

}  // namespace
