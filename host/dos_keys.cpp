/*
 * Turns one key and its modifiers into the zero, one or two bytes a DOS program reads. dos_key
 * computes letters and F1 to F10 from their place in a run, and looks the remaining keys up in two
 * constant tables. Both ways give an int code, with kNone for no bytes and bit 0x100 for a
 * two-byte key, which bytes() unpacks into a DosKey. No state is kept between calls, so the caller
 * passes the held modifiers and the locks each time.
 */
#include "host/dos_keys.h"

namespace host {

namespace {

// Negative, so it can't equal a character or an ext() code, which are all zero or more.
constexpr int kNone = -1;
// An extended key: 0, then this code.
constexpr int ext(int code) { return 0x100 | code; }

// A key's codes plain, with Shift, with Ctrl and with Alt (Alt before Ctrl before Shift, as
// the BIOS takes them).
struct Row {
  Key key;
  int plain, shift, ctrl, alt;
};

// Caps Lock and Num Lock don't touch these keys. F11 and F12 stand here because their codes don't
// continue the F1 to F10 runs.
constexpr Row kRows[] = {
    {typed_key('1'), '1', '!', kNone, ext(0x78)},
    {typed_key('2'), '2', '@', ext(0x03), ext(0x79)},
    {typed_key('3'), '3', '#', kNone, ext(0x7A)},
    {typed_key('4'), '4', '$', kNone, ext(0x7B)},
    {typed_key('5'), '5', '%', kNone, ext(0x7C)},
    {typed_key('6'), '6', '^', 0x1E, ext(0x7D)},
    {typed_key('7'), '7', '&', kNone, ext(0x7E)},
    {typed_key('8'), '8', '*', kNone, ext(0x7F)},
    {typed_key('9'), '9', '(', kNone, ext(0x80)},
    {typed_key('0'), '0', ')', kNone, ext(0x81)},
    {typed_key('-'), '-', '_', 0x1F, ext(0x82)},
    {typed_key('='), '=', '+', kNone, ext(0x83)},
    {typed_key('['), '[', '{', 0x1B, ext(0x1A)},
    {typed_key(']'), ']', '}', 0x1D, ext(0x1B)},
    {typed_key(';'), ';', ':', kNone, ext(0x27)},
    {typed_key('\''), '\'', '"', kNone, ext(0x28)},
    {typed_key('`'), '`', '~', kNone, ext(0x29)},
    {typed_key('\\'), '\\', '|', 0x1C, ext(0x2B)},
    {typed_key(','), ',', '<', kNone, ext(0x33)},
    {typed_key('.'), '.', '>', kNone, ext(0x34)},
    {typed_key('/'), '/', '?', kNone, ext(0x35)},
    {typed_key(' '), ' ', ' ', ' ', ' '},
    {Key::enter, '\r', '\r', '\n', ext(0x1C)},
    {Key::escape, 27, 27, 27, ext(0x01)},
    {Key::backspace, 8, 8, 0x7F, ext(0x0E)},
    {Key::tab, 9, ext(0x0F), ext(0x94), ext(0xA5)},
    {Key::f11, ext(0x85), ext(0x87), ext(0x89), ext(0x8B)},
    {Key::f12, ext(0x86), ext(0x88), ext(0x8A), ext(0x8C)},
    {Key::home, ext(0x47), ext(0x47), ext(0x77), ext(0x97)},
    {Key::up, ext(0x48), ext(0x48), ext(0x8D), ext(0x98)},
    {Key::page_up, ext(0x49), ext(0x49), ext(0x84), ext(0x99)},
    {Key::left, ext(0x4B), ext(0x4B), ext(0x73), ext(0x9B)},
    {Key::right, ext(0x4D), ext(0x4D), ext(0x74), ext(0x9D)},
    {Key::end, ext(0x4F), ext(0x4F), ext(0x75), ext(0x9F)},
    {Key::down, ext(0x50), ext(0x50), ext(0x91), ext(0xA0)},
    {Key::page_down, ext(0x51), ext(0x51), ext(0x76), ext(0xA1)},
    {Key::insert, ext(0x52), ext(0x52), ext(0x92), ext(0xA2)},
    {Key::del, ext(0x53), ext(0x53), ext(0x93), ext(0xA3)},
    {Key::pad_divide, '/', '/', ext(0x95), ext(0xA4)},
    {Key::pad_multiply, '*', '*', ext(0x96), ext(0x37)},
    {Key::pad_minus, '-', '-', ext(0x8E), ext(0x4A)},
    {Key::pad_plus, '+', '+', ext(0x90), ext(0x4E)},
    {Key::pad_enter, '\r', '\r', '\n', ext(0xA6)},
};

// The keypad's digit keys: with Num Lock (or Shift without it) the character, else the key
// they share with the cursor block (5 has a code of its own). With Alt they spell a character
// code, which is not modelled: they give nothing.
struct Pad {
  Key key;
  char digit;
  int plain, ctrl;
};

constexpr Pad kPad[] = {
    {Key::pad_7, '7', ext(0x47), ext(0x77)}, {Key::pad_8, '8', ext(0x48), ext(0x8D)},
    {Key::pad_9, '9', ext(0x49), ext(0x84)}, {Key::pad_4, '4', ext(0x4B), ext(0x73)},
    {Key::pad_5, '5', ext(0x4C), ext(0x8F)}, {Key::pad_6, '6', ext(0x4D), ext(0x74)},
    {Key::pad_1, '1', ext(0x4F), ext(0x75)}, {Key::pad_2, '2', ext(0x50), ext(0x91)},
    {Key::pad_3, '3', ext(0x51), ext(0x76)}, {Key::pad_0, '0', ext(0x52), ext(0x92)},
    {Key::pad_period, '.', ext(0x53), ext(0x93)},
};

// The letters' key codes, a to z.
constexpr std::uint8_t kLetterCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Unpacks a table code: ext(0x48) is 0x148 and gives the two bytes 0, 0x48, while '\r' gives one
// byte.
DosKey bytes(int code) {
  DosKey k;
  // Must come before the bit test: -1 has bit 0x100 set too and would pass for an extended key.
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

DosKey dos_key(Key key, unsigned mods) {
  if (mods & kGui) return {};
  const bool alt = mods & kAlt, ctrl = mods & kCtrl, shift = mods & kShift;
  if (key >= typed_key('a') && key <= typed_key('z')) {
    const int n = int(key) - 'a';
    if (alt) return bytes(ext(kLetterCodes[n]));
    // Ctrl+a is 1 and Ctrl+z 26, whatever Shift and Caps Lock say.
    if (ctrl) return bytes(n + 1);
    // Shift and Caps Lock cancel each other. The bool() matters: the masked value is 8, which
    // would never equal shift's 0 or 1.
    const bool upper = shift != bool(mods & kCapsLock);
    return bytes((upper ? 'A' : 'a') + n);
  }
  if (key >= Key::f1 && key <= Key::f10) {
    const int n = int(key) - int(Key::f1);
    // Each modifier has its own run of ten codes: F3 (n = 2) gives 0x3D plain, 0x56 with Shift,
    // 0x60 with Ctrl and 0x6A with Alt.
    return bytes(ext((alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B) + n));
  }
  for (const Pad& p : kPad) {
    if (p.key != key) continue;
    if (alt) return {};
    if (ctrl) return bytes(p.ctrl);
    // With Num Lock on, Shift turns the digit back into the cursor key.
    return bytes(shift != bool(mods & kNumLock) ? p.digit : p.plain);
  }
  for (const Row& r : kRows)
    if (r.key == key) return bytes(alt ? r.alt : ctrl ? r.ctrl : shift ? r.shift : r.plain);
  // Keys in neither table, Key::none among them, give length 0.
  return {};
}

}  // namespace host
