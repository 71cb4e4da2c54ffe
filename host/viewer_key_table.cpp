// The viewer's key table and the texts made from it.
#include "host/viewer_key_table.h"

#include <cstdio>
#include <string>

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "pc/console.h"

namespace host {

namespace {

using enum ViewerAction;

// In the order the help lists them. The show keeps every other key: only function keys, Pause,
// Page Up / Down and P, none of which a user presses to end the show.
constexpr std::array kKeys{
    ViewerKey{"F1", false, help, "F1", "these keys", kEverywhere, false},
    ViewerKey{"p", false, pause, "P", "pause and go on", kEverywhere, false},
    ViewerKey{"Pause", false, pause, "Pause", "pause and go on", kEverywhere, false},
    ViewerKey{"PageDown", false, next_line, "Page Down", "next line", kEverywhere, true},
    ViewerKey{"PageUp", false, previous_line, "Page Up", "previous line", kEverywhere, true},
    ViewerKey{"F12", false, snapshot, "F12", "snapshot", kEverywhere, false},
    ViewerKey{"F11", false, fullscreen, "F11", "full screen", kWindow | kPage, false},
    ViewerKey{"Enter", true, fullscreen, "Alt+Enter", "full screen", kWindow | kPage, false},
    ViewerKey{"F7", false, quieter, "F7", "sound quieter", kEverywhere, true},
    ViewerKey{"F8", false, louder, "F8", "sound louder", kEverywhere, true},
    ViewerKey{"F9", false, mute, "F9", "sound off and on", kEverywhere, false},
};

// The table's actions in its order, each with the keys that do it on `surface`.
std::vector<std::pair<const ViewerKey*, std::vector<const char*>>> by_action(Surface surface) {
  // Entries point into kKeys, which lives as long as the program, so callers may keep them after
  // this returns.
  std::vector<std::pair<const ViewerKey*, std::vector<const char*>>> actions;
  for (const ViewerKey& k : kKeys) {
    if (!(k.surfaces & surface)) continue;
    // A linear search keeps the table's order and gathers keys that share an action, even when
    // they are not neighbours. In the window F11 and Alt+Enter become one entry; in the terminal
    // (2) their surfaces, 1 | 4, share no bit, so the action is left out.
    auto it = std::find_if(actions.begin(), actions.end(), [&](const auto& a) { return a.first->action == k.action; });
    if (it == actions.end()) {
      actions.push_back({&k, {}});
      // push_back may move the vector's storage, which would leave the old iterator dangling.
      it = actions.end() - 1;
    }
    it->second.push_back(k.label);
  }
  return actions;
}

// Only quotes and backslashes are escaped, so the table's texts must hold no control characters.
void append_json_string(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

}  // namespace

std::span<const ViewerKey> viewer_keys() { return kKeys; }

const ViewerKey* viewer_key(std::string_view key, bool alt, Surface surface) {
  // A letter is the same key with Shift or Caps Lock.
  std::string name(key);
  // Longer names such as "PageDown" keep their case and must match the table exactly. The cast is
  // needed because tolower is undefined for negative char values.
  if (name.size() == 1) name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
  // An entry without alt matches whether Alt is held or not, so Alt+P still pauses, while Enter
  // without Alt matches nothing.
  for (const ViewerKey& k : kKeys)
    if ((k.surfaces & surface) && name == k.key && (!k.alt || alt)) return &k;
  return nullptr;
}

std::string viewer_hint(Surface surface) {
  std::string hint;
  for (const auto& [first, labels] : by_action(surface)) {
    if (!hint.empty()) hint += ", ";
    for (std::size_t i = 0; i < labels.size(); ++i) hint += std::string(i ? " or " : "") + labels[i];
    // The words come from the action's first entry in the table; those of later keys for the same
    // action are not shown.
    hint += std::string(" ") + first->words;
  }
  return hint;
}

// Two passes: the column's width is known only once every action's keys have been joined.
std::string viewer_help(Surface surface, std::string_view indent) {
  const auto actions = by_action(surface);
  std::vector<std::string> keys;
  std::size_t width = 0;
  for (const auto& [first, labels] : actions) {
    std::string k;
    for (std::size_t i = 0; i < labels.size(); ++i) k += std::string(i ? ", " : "") + labels[i];
    width = std::max(width, k.size());
    keys.push_back(std::move(k));
  }
  std::string help;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    help += indent;
    help += keys[i];
    // The widest entry gets three spaces. In the window that is "F11, Alt+Enter" (14), so "F1"
    // gets 14 + 3 - 2 = 15. As width is the largest size, the unsigned subtraction cannot wrap.
    help += std::string(width + 3 - keys[i].size(), ' ');
    help += actions[i].first->words;
    help += '\n';
  }
  return help;
}

const char* action_name(ViewerAction action) {
  switch (action) {
    case pause: return "pause";
    case next_line: return "next_line";
    case previous_line: return "previous_line";
    case snapshot: return "snapshot";
    case fullscreen: return "fullscreen";
    case help: return "help";
    case quieter: return "quieter";
    case louder: return "louder";
    case mute: return "mute";
  }
  return "";
}

std::string viewer_help_sign(Surface surface, std::string_view other_keys) {
  std::string sentence(other_keys);
  if (!sentence.empty()) sentence[0] = char(std::toupper(static_cast<unsigned char>(sentence[0])));
  // The help text ends in a newline, so one more leaves a blank line before the sentence.
  return "Keys\n\n" + viewer_help(surface) + "\n" + sentence + ".";
}

std::string snapshot_name(int n) {
  // Room for a dash, the ten digits of the largest int, ".png" and the terminator: exactly 16.
  char number[16];
  std::snprintf(number, sizeof number, "-%04d.png", n);
  return pc::program_name() + number;
}

std::string viewer_keys_json() {
  std::string out = "[";
  for (const ViewerKey& k : kKeys) {
    // The opening bracket is already there, so a longer text means an object came before.
    if (out.size() > 1) out += ',';
    out += "{\"key\":";
    append_json_string(out, k.key);
    out += std::string(",\"alt\":") + (k.alt ? "true" : "false") + ",\"action\":";
    append_json_string(out, action_name(k.action));
    // The code is the enumerator's position (pause 0, mute 8), so reordering ViewerAction changes
    // the JSON.
    out += ",\"code\":" + std::to_string(int(k.action));
    out += ",\"label\":";
    append_json_string(out, k.label);
    out += ",\"words\":";
    append_json_string(out, k.words);
    out += std::string(",\"page\":") + ((k.surfaces & kPage) ? "true" : "false");
    out += std::string(",\"repeats\":") + (k.repeats ? "true" : "false") + "}";
  }
  return out + "]";
}

}  // namespace host
