#include "host/terminal/key_sequences.h"

#include "host/dos_keys.h"

namespace host {

namespace {

// A CSI or SS3 sequence's last byte (and for "~" its number) as a key.
Key sequence_key(char last, int number) {
  switch (last) {
    case 'A': return Key::up;
    case 'B': return Key::down;
    case 'C': return Key::right;
    case 'D': return Key::left;
    case 'H': return Key::home;
    case 'F': return Key::end;
    case 'P': return Key::f1;
    case 'Q': return Key::f2;
    case 'R': return Key::f3;
    case 'S': return Key::f4;
    case 'M': return Key::pad_enter;
    case '~': break;
    default: return Key::none;
  }
  switch (number) {
    case 1: case 7: return Key::home;
    case 2: return Key::insert;
    case 3: return Key::del;
    case 4: case 8: return Key::end;
    case 5: return Key::page_up;
    case 6: return Key::page_down;
    case 11: case 12: case 13: case 14: case 15: return Key(int(Key::f1) + (number - 11));
    case 17: case 18: case 19: case 20: case 21: return Key(int(Key::f6) + (number - 17));
    case 23: return Key::f11;
    case 24: return Key::f12;
    default: return Key::none;
  }
}

// The modifiers a sequence's second number names: 1 + (1 Shift, 2 Alt, 4 Ctrl).
unsigned sequence_mods(int number) {
  const int bits = number > 1 ? number - 1 : 0;
  return (bits & 1 ? kShift : 0) | (bits & 2 ? kAlt : 0) | (bits & 4 ? kCtrl : 0);
}

void append(std::vector<std::uint8_t>& out, const DosKey& k) {
  for (int i = 0; i < k.length; ++i) out.push_back(k.bytes[std::size_t(i)]);
}

}  // namespace

std::vector<std::uint8_t> dos_keys_from_terminal(std::string_view typed) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i < typed.size()) {
    const auto c = std::uint8_t(typed[i++]);
    if (c == 0x7F) {
      out.push_back(8);
    } else if (c == '\n') {
      out.push_back('\r');
    } else if (c != 27 || i == typed.size() || typed[i] == 27) {
      out.push_back(c);
    } else if (typed[i] == '[' || typed[i] == 'O') {
      // ESC [ numbers (separated by ';') and a last byte; ESC O and one byte.
      const bool csi = typed[i++] == '[';
      int numbers[2] = {0, 0}, count = 0;
      while (csi && i < typed.size() && ((typed[i] >= '0' && typed[i] <= '9') || typed[i] == ';')) {
        if (typed[i] == ';') {
          ++count;
        } else if (count < 2) {
          numbers[count] = numbers[count] * 10 + (typed[i] - '0');
        }
        ++i;
      }
      if (i == typed.size()) break;  // cut short: nothing sure to give
      const char last = typed[i++];
      const Key key = sequence_key(last, numbers[0]);
      if (key != Key::none) append(out, dos_key(key, sequence_mods(numbers[1])));
    } else {
      // Alt with a key: the key's own (unshifted) character after ESC.
      const auto key = std::uint8_t(typed[i++]);
      const bool upper = key >= 'A' && key <= 'Z';
      append(out, dos_key(key == 0x7F ? Key::backspace : typed_key(upper ? key - 'A' + 'a' : key), kAlt));
    }
  }
  return out;
}

std::string viewer_name(std::uint8_t c, int extended) {
  if (extended < 0) return c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : std::string();
  // F1 to F10 plain, with Shift, Ctrl and Alt; F11 and F12 the same in pairs from 133.
  for (const int base : {59, 84, 94, 104})
    if (extended >= base && extended < base + 10) return "F" + std::to_string(extended - base + 1);
  if (extended >= 133 && extended <= 140) return (extended - 133) % 2 == 0 ? "F11" : "F12";
  switch (extended) {
    case 73: case 132: case 153: return "PageUp";     // plain, Ctrl, Alt
    case 81: case 118: case 161: return "PageDown";
    default: return {};
  }
}

}  // namespace host
