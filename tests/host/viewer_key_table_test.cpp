// The viewer's key table: which key on which surface is the viewer's, and the texts made from
// the table (the hint line, the help, the page's JSON) naming every key and action in it.
#include "host/viewer_key_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace host {
namespace {

TEST(ViewerKeys, WhichKeysAreTheViewers) {
  struct Case {
    const char* key;
    bool alt;
    Surface surface;
    std::optional<ViewerAction> action;  // nullopt: the show's key
  };
  const Case cases[] = {
      {"p", false, kWindow, ViewerAction::pause},
      {"P", false, kTerminal, ViewerAction::pause},  // Shift or Caps Lock: the same key
      {"p", true, kPage, ViewerAction::pause},       // modifiers the table does not ask for are ignored
      {"Pause", false, kWindow, ViewerAction::pause},
      {"PageDown", false, kTerminal, ViewerAction::next_line},
      {"PageUp", false, kPage, ViewerAction::previous_line},
      {"F12", false, kTerminal, ViewerAction::snapshot},
      {"F1", false, kPage, ViewerAction::help},
      {"F11", false, kWindow, ViewerAction::fullscreen},
      {"F11", false, kTerminal, std::nullopt},  // no full screen in a terminal
      {"Enter", true, kWindow, ViewerAction::fullscreen},
      {"Enter", false, kWindow, std::nullopt},  // Enter alone is the show's
      {"F7", false, kTerminal, ViewerAction::quieter},
      {"F8", false, kWindow, ViewerAction::louder},
      {"F9", false, kPage, ViewerAction::mute},
      {"x", false, kWindow, std::nullopt},
      {"F2", false, kWindow, std::nullopt},
      {"Escape", false, kTerminal, std::nullopt},
      {"", false, kWindow, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.alt ? " with Alt" : ""));
    const ViewerKey* k = viewer_key(c.key, c.alt, c.surface);
    ASSERT_EQ(k != nullptr, c.action.has_value());
    if (k) {
      EXPECT_EQ(k->action, *c.action);
    }
  }
}

TEST(ViewerKeys, TextsNameEveryKeyOfTheirSurface) {
  for (const Surface surface : {kWindow, kTerminal, kPage}) {
    const std::string hint = viewer_hint(surface), help = viewer_help(surface, "  ");
    for (const ViewerKey& k : viewer_keys()) {
      SCOPED_TRACE(std::string(k.label) + " on surface " + std::to_string(surface));
      const bool here = (k.surfaces & surface) != 0;
      EXPECT_EQ(hint.find(k.label) != std::string::npos, here) << hint;
      EXPECT_EQ(help.find(k.label) != std::string::npos, here) << help;
      if (here) {
        EXPECT_NE(help.find(k.words), std::string::npos) << help;
      }
    }
  }
  // One action a line: the keys that share it on one line, the words in one column.
  EXPECT_NE(viewer_hint(kWindow).find("P or Pause pause and go on"), std::string::npos);
  EXPECT_NE(viewer_help(kWindow, "  ").find("  P, Pause         pause and go on\n"), std::string::npos)
      << viewer_help(kWindow, "  ");
}

TEST(ViewerKeys, JsonForThePage) {
  const std::string json = viewer_keys_json();
  EXPECT_EQ(json.front(), '[');
  EXPECT_EQ(json.back(), ']');
  // Each action with its number, which the page hands back for the program to carry it out.
  const auto code = [](ViewerAction a) { return std::to_string(int(a)); };
  EXPECT_NE(json.find(R"({"key":"Enter","alt":true,"action":"fullscreen","code":)" + code(ViewerAction::fullscreen) +
                      R"(,"label":"Alt+Enter","words":"full screen","page":true,"repeats":false})"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("key":"PageDown","alt":false,"action":"next_line","code":)" + code(ViewerAction::next_line)),
            std::string::npos)
      << json;
}

// The README's table of keys says what --help says: each action with its keys.
TEST(ViewerKeys, ReadmeListsTheTable) {
  std::ifstream file(GLIMO_SOURCE_DIR "/README.md");
  std::stringstream readme;
  readme << file.rdbuf();
  std::istringstream help(viewer_help(kWindow));
  for (std::string line; std::getline(help, line);) {
    const std::size_t gap = line.find("   ");
    ASSERT_NE(gap, std::string::npos) << line;
    const std::string keys = line.substr(0, gap), words = line.substr(line.find_first_not_of(' ', gap));
    EXPECT_NE(readme.str().find("| " + keys + " | " + words + " |"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace host
