// The help sign (F1) ends with what the program running does with the other keys, in its own
// words: the show's sign as it always read, another program's its own.
#include <string>

#include <gtest/gtest.h>

#include "app/program.h"
#include "app/show_program.h"
#include "app/viewer.h"

namespace {

TEST(HelpSign, SaysWhatTheProgramDoesWithOtherKeys) {
  const struct {
    const char* other_keys;
    const char* last_line;
  } cases[] = {
      {app::show_program().other_keys, "\nAny other key ends the show at the next stage."},
      {app::Program{}.other_keys, "\nAny other key goes to the program."},
      {"the arrows move too, Escape or q ends", "\nThe arrows move too, Escape or q ends."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.other_keys);
    app::Viewer viewer(host::kWindow, true, true, nullptr, c.other_keys);
    pc::vga::Frame picture;
    picture.graphics = true;
    viewer.act({host::ViewerAction::help}, picture);
    const std::string& sign = viewer.help();
    ASSERT_EQ(sign.rfind("Keys\n\n", 0), 0u) << sign;
    EXPECT_EQ(sign.substr(sign.rfind('\n')), c.last_line) << sign;
    EXPECT_EQ(sign.find("ends the show") != std::string::npos, c.other_keys == app::show_program().other_keys) << sign;
  }
}

}  // namespace
