// The viewer's keys: one table of key, modifier, action and the words that name it, read by the
// window, the terminal's picture and the web page alike, and from which the hint line, --help
// and the help sign are made. Keys are named as a web page's keyboard events name them ("F11",
// "Enter", "PageDown", "p"); each surface turns its own key events into those names. Any key
// not in the table is the show's.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host {

enum class ViewerAction { pause, next_line, previous_line, snapshot, fullscreen, help, quieter, louder, mute };

// Where a key works: full screen has no meaning in a terminal.
enum Surface : unsigned { kWindow = 1, kTerminal = 2, kPage = 4, kEverywhere = 7 };

struct ViewerKey {
  const char* key;    // the key's name, as a page's KeyboardEvent.key gives it (letters lower case)
  bool alt;           // only with Alt held; other modifiers are ignored either way
  ViewerAction action;
  const char* label;  // how the key is written for people ("Alt+Enter")
  const char* words;  // what it does
  unsigned surfaces;
  bool repeats;       // held down, it acts again at the keyboard's repeat rate
};

std::span<const ViewerKey> viewer_keys();
// The table's entry for a key pressed on `surface`, with or without Alt; nullptr: the show's key.
const ViewerKey* viewer_key(std::string_view key, bool alt, Surface surface);
// "F11 or Alt+Enter full screen, F12 snapshot, ...": the keys of one surface on one line.
std::string viewer_hint(Surface surface);
// One line an action, its keys in a column ("F11, Alt+Enter   full screen"), each line begun
// with `indent`: for the help sign and --help.
std::string viewer_help(Surface surface, std::string_view indent = "");
// The help sign's text: the keys of `surface`, then `other_keys` ("any other key ends ...", what
// the program does with the rest) as a sentence.
std::string viewer_help_sign(Surface surface, std::string_view other_keys);
// The name of the n-th snapshot in a folder (from 1), after the program's: "NAME-0001.png".
std::string snapshot_name(int n);
// The table as JSON, for the page.
std::string viewer_keys_json();
// The action's name in that JSON ("next_line").
const char* action_name(ViewerAction action);

}  // namespace host
