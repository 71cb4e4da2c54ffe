// What a key pressed on the PC's keyboard gives a DOS program: the bytes its getch reads, as
// the BIOS keyboard (an enhanced keyboard, US layout) makes them. A plain key gives its
// character; Shift, Caps Lock and Ctrl change it (Shift+a is 'A', Ctrl+c is 3); keys without a
// character (arrows, function keys, Alt with a key) give two bytes, 0 and the key's code.
// Shift, Ctrl, Alt, the lock keys and the like give nothing alone, nor does a key the PC
// keyboard does not have. The window and the terminal each name their keys in these terms.
#pragma once

#include <array>
#include <cstdint>

namespace host {

// A key of the PC keyboard. A typewriter key is its unshifted character on the US keyboard
// ('a', '1', '[', ' '; Backspace 8, Tab 9, Enter 13, Escape 27); the others are named. Any
// other value is a key the PC lacks.
enum class Key : std::uint16_t {
  none = 0,
  backspace = 8,
  tab = 9,
  enter = 13,
  escape = 27,
  f1 = 0x100, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, page_up, left, right, end, down, page_down, insert, del,
  pad_0, pad_1, pad_2, pad_3, pad_4, pad_5, pad_6, pad_7, pad_8, pad_9, pad_period,
  pad_divide, pad_multiply, pad_minus, pad_plus, pad_enter,
};

// The typewriter key whose unshifted character `c` is.
constexpr Key typed_key(unsigned char c) { return Key(c); }

// The modifiers held and the locks on with a key, or-ed together.
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kCtrl = 2;
inline constexpr unsigned kAlt = 4;
inline constexpr unsigned kCapsLock = 8;
inline constexpr unsigned kNumLock = 16;
inline constexpr unsigned kGui = 32;  // the Windows keys: with one held, the key is the desktop's

struct DosKey {
  int length = 0;  // 0, 1 or 2
  std::array<std::uint8_t, 2> bytes{};
};

DosKey dos_key(Key key, unsigned mods);

}  // namespace host
