// The script tables: slot layout, the lines the show's stages depend on, and the byte lines.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "show/script.h"

namespace {

// Used slots run without a gap from 0 and the rest are null, so the loops in the later tests must
// stop at 7 and 128 before they read a string.
TEST(Script, SlotsAndNulls) {
  for (int d = 0; d < 7; ++d) EXPECT_NE(IntroText[d], nullptr) << d;
  for (int d = 7; d < 10; ++d) EXPECT_EQ(IntroText[d], nullptr) << d;
  for (int d = 0; d < 128; ++d) EXPECT_NE(ShowText[d], nullptr) << d;
  for (int d = 128; d < 150; ++d) EXPECT_EQ(ShowText[d], nullptr) << d;
}

// Slots are fixed positions: a line inserted or dropped early in the table would move those after
// it, which this spread of slots would show.
TEST(Script, LinesAtTheirSlots) {
  EXPECT_STREQ(IntroText[0], "Welcome to...");
  EXPECT_STREQ(IntroText[6], "OH NO! I forgot the...");
  const struct {
    int d;
    const char* line;
  } cases[] = {
      {0, "I need a background!"},
      {3, "Hows this?..."},
      {8, "THE SAME BLUE BACKGROUND!!"},
      {15, "Of course! The water effect!"},
      {16, "Ok,... here!"},
      {57, "I will now meet criteria #5:"},
      {59, "But(#5) NO LAMERS!!! NO LAMERS!!!"},
      {75, "Wasnt this demo just fantastic!"},
      {100, "Well,...It is over,... "},
      {112, "1.5"},
      {116, "1.00000001 (Just press a key already!)"},
      {126, "I'm kicking you out of my demo!"},
      {127, "Good bye!"},
  };
  for (const auto& c : cases) EXPECT_STREQ(ShowText[c.d], c.line) << c.d;
}

// A blank line is an empty string, not a null slot; EXPECT_STREQ tells the two apart.
TEST(Script, EmptyAndByteLines) {
  for (int d : {92, 93, 95, 96, 120, 121}) EXPECT_STREQ(ShowText[d], "") << d;
  // Comparing as std::string checks the length too, so an extra byte at the end fails.
  EXPECT_EQ(std::string(ShowText[94]), std::string("\xB1\xC4\xC7\x6E\x5E", 5));
  EXPECT_EQ(std::string(ShowText[97]), std::string("\xC7\xB9\x4E\x9A", 4));
}

TEST(Script, TelephoneNumbers) {
  // regex_match needs the whole line to fit, so text before or after the pattern fails.
  EXPECT_TRUE(std::regex_match(ShowText[58], std::regex("My phone number is [0-9]{3}-[0-9]{3}-[0-9]{4}-[0-9]{4}")))
      << ShowText[58];
  EXPECT_TRUE(std::regex_match(ShowText[86], std::regex("[0-9]{3}-[0-9]{3}-[0-9]{4}"))) << ShowText[86];
  // Compares the text, not the pointers, so the two slots may hold separate copies.
  EXPECT_STREQ(ShowText[88], ShowText[86]);
}

// Every line fits the 40 characters of a 320-pixel row; all but the two byte lines are
// printable ASCII.
TEST(Script, LinesFitTheScreen) {
  auto check = [](const char* line, bool ascii) {
    EXPECT_LE(std::strlen(line), 40u) << line;
    if (!ascii) return;
    // Bytes from 0x80 up fail whether char is signed or not: they are negative in one case and
    // above 0x7F in the other.
    for (const char* p = line; *p; ++p) EXPECT_TRUE(*p >= 0x20 && *p < 0x7F) << line;
  };
  for (int d = 0; d < 7; ++d) check(IntroText[d], true);
  for (int d = 0; d < 128; ++d) check(ShowText[d], d != 94 && d != 97);
}

}  // namespace
