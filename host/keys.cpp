#include "host/keys.h"

namespace host {

namespace {

// The combination gives nothing. As -1 has every bit set, it has to be told apart before the 0x100
// mark is tested.
constexpr int kNone = -1;
// An extended key: 0, then this code.
constexpr int ext(int code) { return 0x100 | code; }

// A key's codes plain, with Shift, with Ctrl and with Alt (Alt before Ctrl before Shift, as
// the BIOS takes them).
struct Row {
  SDL_Keycode sym;
  // Each is a character code, an ext() code or kNone.
  int plain, shift, ctrl, alt;
};

constexpr Row kRows[] = {
    {SDLK_1, '1', '!', kNone, ext(0x78)},
    {SDLK_2, '2', '@', ext(0x03), ext(0x79)},
    {SDLK_3, '3', '#', kNone, ext(0x7A)},
    {SDLK_4, '4', '$', kNone, ext(0x7B)},
    {SDLK_5, '5', '%', kNone, ext(0x7C)},
    {SDLK_6, '6', '^', 0x1E, ext(0x7D)},
    {SDLK_7, '7', '&', kNone, ext(0x7E)},
    {SDLK_8, '8', '*', kNone, ext(0x7F)},
    {SDLK_9, '9', '(', kNone, ext(0x80)},
    {SDLK_0, '0', ')', kNone, ext(0x81)},
    {SDLK_MINUS, '-', '_', 0x1F, ext(0x82)},
    {SDLK_EQUALS, '=', '+', kNone, ext(0x83)},
    {SDLK_LEFTBRACKET, '[', '{', 0x1B, ext(0x1A)},
    {SDLK_RIGHTBRACKET, ']', '}', 0x1D, ext(0x1B)},
    {SDLK_SEMICOLON, ';', ':', kNone, ext(0x27)},
    {SDLK_QUOTE, '\'', '"', kNone, ext(0x28)},
    {SDLK_BACKQUOTE, '`', '~', kNone, ext(0x29)},
    {SDLK_BACKSLASH, '\\', '|', 0x1C, ext(0x2B)},
    {SDLK_COMMA, ',', '<', kNone, ext(0x33)},
    {SDLK_PERIOD, '.', '>', kNone, ext(0x34)},
    {SDLK_SLASH, '/', '?', kNone, ext(0x35)},
    {SDLK_SPACE, ' ', ' ', ' ', ' '},
    {SDLK_RETURN, '\r', '\r', '\n', ext(0x1C)},
    {SDLK_ESCAPE, 27, 27, 27, ext(0x01)},
    {SDLK_BACKSPACE, 8, 8, 0x7F, ext(0x0E)},
    {SDLK_TAB, 9, ext(0x0F), ext(0x94), ext(0xA5)},
    {SDLK_F11, ext(0x85), ext(0x87), ext(0x89), ext(0x8B)},
    {SDLK_F12, ext(0x86), ext(0x88), ext(0x8A), ext(0x8C)},
    {SDLK_HOME, ext(0x47), ext(0x47), ext(0x77), ext(0x97)},
    {SDLK_UP, ext(0x48), ext(0x48), ext(0x8D), ext(0x98)},
    {SDLK_PAGEUP, ext(0x49), ext(0x49), ext(0x84), ext(0x99)},
    {SDLK_LEFT, ext(0x4B), ext(0x4B), ext(0x73), ext(0x9B)},
    {SDLK_RIGHT, ext(0x4D), ext(0x4D), ext(0x74), ext(0x9D)},
    {SDLK_END, ext(0x4F), ext(0x4F), ext(0x75), ext(0x9F)},
    {SDLK_DOWN, ext(0x50), ext(0x50), ext(0x91), ext(0xA0)},
    {SDLK_PAGEDOWN, ext(0x51), ext(0x51), ext(0x76), ext(0xA1)},
    {SDLK_INSERT, ext(0x52), ext(0x52), ext(0x92), ext(0xA2)},
    {SDLK_DELETE, ext(0x53), ext(0x53), ext(0x93), ext(0xA3)},
    {SDLK_KP_DIVIDE, '/', '/', ext(0x95), ext(0xA4)},
    {SDLK_KP_MULTIPLY, '*', '*', ext(0x96), ext(0x37)},
    {SDLK_KP_MINUS, '-', '-', ext(0x8E), ext(0x4A)},
    {SDLK_KP_PLUS, '+', '+', ext(0x90), ext(0x4E)},
    {SDLK_KP_ENTER, '\r', '\r', '\n', ext(0xA6)},
};

// The keypad's digit keys: with Num Lock (or Shift without it) the character, else the key
// they share with the cursor block (5 has a code of its own). With Alt they spell a character
// code, which is not modelled: they give nothing.
struct Pad {
  SDL_Keycode sym;
  char digit;
  // There is no field for Alt, since dos_key returns before it would need one.
  int plain, ctrl;
};

constexpr Pad kPad[] = {
    {SDLK_KP_7, '7', ext(0x47), ext(0x77)}, {SDLK_KP_8, '8', ext(0x48), ext(0x8D)},
    {SDLK_KP_9, '9', ext(0x49), ext(0x84)}, {SDLK_KP_4, '4', ext(0x4B), ext(0x73)},
    {SDLK_KP_5, '5', ext(0x4C), ext(0x8F)}, {SDLK_KP_6, '6', ext(0x4D), ext(0x74)},
    {SDLK_KP_1, '1', ext(0x4F), ext(0x75)}, {SDLK_KP_2, '2', ext(0x50), ext(0x91)},
    {SDLK_KP_3, '3', ext(0x51), ext(0x76)}, {SDLK_KP_0, '0', ext(0x52), ext(0x92)},
    {SDLK_KP_PERIOD, '.', ext(0x53), ext(0x93)},
};

// The letters' key codes, a to z.
constexpr std::uint8_t kLetterCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Unpacks a table code: 'a' becomes the one byte 0x61, ext(0x48) = 0x148 becomes 0 and 0x48, and
// kNone leaves the length 0. The mark keeps ext(0x03) (Ctrl+2) apart from the plain 3 of Ctrl+c.
DosKey bytes(int code) {
  DosKey k;
  if (code == kNone) return k;
  if (code & 0x100) {
    k.length = 2;
    k.bytes = {0, std::uint8_t(code & 0xFF)};
  } else {
    k.length = 1;
    k.bytes = {std::uint8_t(code), 0};
  }
  return k;
}

}  // namespace

DosKey dos_key(SDL_Keycode sym, std::uint16_t mod) {
  // With a GUI key held the key is the desktop's.
  if (mod & KMOD_GUI) return {};
  const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
  if (sym >= SDLK_a && sym <= SDLK_z) {
    const int n = int(sym - SDLK_a);
    if (alt) return bytes(ext(kLetterCodes[n]));
    if (ctrl) return bytes(n + 1);
    const bool upper = shift != bool(mod & KMOD_CAPS);
    return bytes((upper ? 'A' : 'a') + n);
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    const int n = int(sym - SDLK_F1);
    return bytes(ext((alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B) + n));
  }
  for (const Pad& p : kPad) {
    if (p.sym != sym) continue;
    if (alt) return {};
    if (ctrl) return bytes(p.ctrl);
    return bytes(shift != bool(mod & KMOD_NUM) ? p.digit : p.plain);
  }
  for (const Row& r : kRows)
    if (r.sym == sym) return bytes(alt ? r.alt : ctrl ? r.ctrl : shift ? r.shift : r.plain);
  return {};
}

namespace {

// A CSI or SS3 sequence's last byte (and for "~" its number) as a key.
SDL_Keycode sequence_key(char last, int number) {
  switch (last) {
    case 'A': return SDLK_UP;
    case 'B': return SDLK_DOWN;
    case 'C': return SDLK_RIGHT;
    case 'D': return SDLK_LEFT;
    case 'H': return SDLK_HOME;
    case 'F': return SDLK_END;
    case 'P': return SDLK_F1;
    case 'Q': return SDLK_F2;
    case 'R': return SDLK_F3;
    case 'S': return SDLK_F4;
    case 'M': return SDLK_KP_ENTER;
    case '~': break;
    default: return SDLK_UNKNOWN;
  }
  switch (number) {
    case 1: case 7: return SDLK_HOME;
    case 2: return SDLK_INSERT;
    case 3: return SDLK_DELETE;
    case 4: case 8: return SDLK_END;
    case 5: return SDLK_PAGEUP;
    case 6: return SDLK_PAGEDOWN;
    case 11: case 12: case 13: case 14: case 15: return SDLK_F1 + (number - 11);
    case 17: case 18: case 19: case 20: case 21: return SDLK_F6 + (number - 17);
    case 23: return SDLK_F11;
    case 24: return SDLK_F12;
    default: return SDLK_UNKNOWN;
  }
}

// The modifiers a sequence's second number names: 1 + (1 Shift, 2 Alt, 4 Ctrl).
std::uint16_t sequence_mod(int number) {
  const int bits = number > 1 ? number - 1 : 0;
  return std::uint16_t((bits & 1 ? KMOD_LSHIFT : 0) | (bits & 2 ? KMOD_LALT : 0) | (bits & 4 ? KMOD_LCTRL : 0));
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
      const SDL_Keycode sym = sequence_key(last, numbers[0]);
      if (sym != SDLK_UNKNOWN) append(out, dos_key(sym, sequence_mod(numbers[1])));
    } else {
      // Alt with a key: the key's own (unshifted) character after ESC.
      const auto key = std::uint8_t(typed[i++]);
      const bool upper = key >= 'A' && key <= 'Z';
      const SDL_Keycode sym = key == 0x7F ? SDLK_BACKSPACE : upper ? SDL_Keycode(key - 'A' + 'a') : SDL_Keycode(key);
      append(out, dos_key(sym, KMOD_LALT));
    }
  }
  return out;
}

}  // namespace host
