// Keys pressed in the window against what a DOS program's getch reads for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sdl/keycodes.h"
#include "host/terminal/key_sequences.h"

namespace {

// Feeds keys to two translators, one from SDL key symbols with modifier bits and one from the text
// a terminal sends, and compares the bytes with those a DOS program would read from getch. The SDL
// half is a parameterised test: the rows of kCases become tests of their own, run through the Keys
// fixture and named after the row. The terminal half loops over strings inside one test. The
// expected bytes follow the same convention in both, so a key such as Up gives 0, 0x48 whichever
// way it came in.
struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  std::uint16_t mod;
  std::vector<int> bytes;  // empty: the key gives nothing
};

// One number is a character; a pair starting with 0 is a key without one, which getch hands over
// in two calls, the 0 first and then the key's code. Ctrl with a letter gives the letter's place
// in the alphabet, so Ctrl+C is 3 and Ctrl+Z is 26. The symbol is that of the unshifted key:
// Shift+2 is SDLK_2 with a Shift bit, and '@' has to come from the translator.
const KeyCase kCases[] = {
    // Alone, the modifiers and lock keys give nothing (Alt-Tab to another window goes unseen).
    {"left_shift", SDLK_LSHIFT, KMOD_LSHIFT, {}},
    {"right_shift", SDLK_RSHIFT, KMOD_RSHIFT, {}},
    {"left_ctrl", SDLK_LCTRL, KMOD_LCTRL, {}},
    {"right_ctrl", SDLK_RCTRL, KMOD_RCTRL, {}},
    {"left_alt", SDLK_LALT, KMOD_LALT, {}},
    {"alt_gr", SDLK_RALT, KMOD_RALT, {}},
    {"mode_switch", SDLK_MODE, KMOD_MODE, {}},
    {"gui", SDLK_LGUI, KMOD_LGUI, {}},
    {"menu_key", SDLK_APPLICATION, KMOD_NONE, {}},
    {"caps_lock", SDLK_CAPSLOCK, KMOD_CAPS, {}},
    {"num_lock", SDLK_NUMLOCKCLEAR, KMOD_NUM, {}},
    {"scroll_lock", SDLK_SCROLLLOCK, KMOD_NONE, {}},
    {"a_key_the_pc_lacks", SDLK_AUDIOPLAY, KMOD_NONE, {}},
    {"gui_with_a_letter_is_the_desktops", SDLK_d, KMOD_LGUI, {}},
    // Letters.
    {"a", SDLK_a, KMOD_NONE, {'a'}},
    {"shift_a", SDLK_a, KMOD_LSHIFT, {'A'}},
    {"caps_a", SDLK_a, KMOD_CAPS, {'A'}},
    {"caps_shift_a", SDLK_a, KMOD_CAPS | KMOD_RSHIFT, {'a'}},
    {"ctrl_a", SDLK_a, KMOD_LCTRL, {1}},
    {"ctrl_c", SDLK_c, KMOD_RCTRL, {3}},
    {"ctrl_shift_z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, {26}},
    {"alt_a", SDLK_a, KMOD_LALT, {0, 0x1E}},
    {"alt_ctrl_q", SDLK_q, KMOD_LALT | KMOD_LCTRL, {0, 0x10}},
    {"num_lock_leaves_letters", SDLK_m, KMOD_NUM, {'m'}},
    // The rest of the typewriter keys, US layout.
    {"digit", SDLK_7, KMOD_NONE, {'7'}},
    {"shift_digit", SDLK_2, KMOD_LSHIFT, {'@'}},
    {"ctrl_2_is_nul", SDLK_2, KMOD_LCTRL, {0, 0x03}},
    {"ctrl_6", SDLK_6, KMOD_LCTRL, {0x1E}},
    {"ctrl_digit_gives_nothing", SDLK_5, KMOD_LCTRL, {}},
    {"alt_digit", SDLK_1, KMOD_LALT, {0, 0x78}},
    {"shift_minus", SDLK_MINUS, KMOD_LSHIFT, {'_'}},
    {"ctrl_left_bracket_is_escape", SDLK_LEFTBRACKET, KMOD_LCTRL, {27}},
    {"shift_quote", SDLK_QUOTE, KMOD_RSHIFT, {'"'}},
    {"space", SDLK_SPACE, KMOD_NONE, {' '}},
    {"enter", SDLK_RETURN, KMOD_NONE, {'\r'}},
    {"ctrl_enter", SDLK_RETURN, KMOD_LCTRL, {'\n'}},
    {"escape", SDLK_ESCAPE, KMOD_NONE, {27}},
    {"backspace", SDLK_BACKSPACE, KMOD_NONE, {8}},
    {"ctrl_backspace", SDLK_BACKSPACE, KMOD_LCTRL, {0x7F}},
    {"tab", SDLK_TAB, KMOD_NONE, {9}},
    {"shift_tab", SDLK_TAB, KMOD_LSHIFT, {0, 0x0F}},
    // Keys without a character.
    {"f1", SDLK_F1, KMOD_NONE, {0, 0x3B}},
    {"f10", SDLK_F10, KMOD_NONE, {0, 0x44}},
    {"shift_f1", SDLK_F1, KMOD_LSHIFT, {0, 0x54}},
    {"ctrl_f4", SDLK_F4, KMOD_LCTRL, {0, 0x61}},
    {"alt_f4", SDLK_F4, KMOD_LALT, {0, 0x6B}},
    {"f11", SDLK_F11, KMOD_NONE, {0, 0x85}},
    {"alt_f12", SDLK_F12, KMOD_LALT, {0, 0x8C}},
    {"up", SDLK_UP, KMOD_NONE, {0, 0x48}},
    {"shift_up", SDLK_UP, KMOD_LSHIFT, {0, 0x48}},
    {"ctrl_left", SDLK_LEFT, KMOD_LCTRL, {0, 0x73}},
    {"alt_down", SDLK_DOWN, KMOD_LALT, {0, 0xA0}},
    {"delete", SDLK_DELETE, KMOD_NONE, {0, 0x53}},
    {"page_down", SDLK_PAGEDOWN, KMOD_NONE, {0, 0x51}},
    // The keypad: digits with Num Lock, or with Shift without it; cursor keys otherwise.
    {"pad_8_num_lock", SDLK_KP_8, KMOD_NUM, {'8'}},
    {"pad_8", SDLK_KP_8, KMOD_NONE, {0, 0x48}},
    {"pad_8_shift", SDLK_KP_8, KMOD_LSHIFT, {'8'}},
    {"pad_8_num_lock_shift", SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, {0, 0x48}},
    {"pad_5", SDLK_KP_5, KMOD_NONE, {0, 0x4C}},
    {"pad_period", SDLK_KP_PERIOD, KMOD_NUM, {'.'}},
    {"pad_alt_digit_spells_a_code", SDLK_KP_1, KMOD_LALT | KMOD_NUM, {}},
    {"pad_plus", SDLK_KP_PLUS, KMOD_NONE, {'+'}},
    {"pad_enter", SDLK_KP_ENTER, KMOD_NONE, {'\r'}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, GiveWhatDosGetchReads) {
  const KeyCase& c = GetParam();
  const host::DosKey k = host::dos_key(c.sym, c.mod);
  std::vector<int> got;
  // Only the first k.length bytes count. A key that gives nothing has length 0, which leaves `got`
  // empty and equal to an empty expectation. As ints, the bytes are printed as numbers when a case
  // fails.
  for (int i = 0; i < k.length; ++i) got.push_back(k.bytes[std::size_t(i)]);
  EXPECT_EQ(got, c.bytes);
}

// The row's name becomes the last part of the test's name, as in
// Cases/Keys.GiveWhatDosGetchReads/ctrl_c. GoogleTest therefore needs each name to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Keys, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape is ambiguous here: alone it is the key itself, before a letter or digit it means Alt, and
// before [ or O it opens a sequence. In sequences like ESC [1;5D the second number is 1 plus the
// modifiers, with Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl.
TEST(TerminalKeys, GiveWhatDosGetchReads) {
  const struct {
    // A hex escape takes in all the hex digits after it, so "\x1b" "a" is written as two literals;
    // "\x1ba" would be a single escape. Q is no hex digit and needs no split.
    const char* typed;
    std::vector<int> bytes;
  } cases[] = {
      {"aZ5 ", {'a', 'Z', '5', ' '}},
      {"\x03\x1a", {3, 26}},                 // Ctrl+c, Ctrl+z (with the terminal's signals off)
      {"\x7f", {8}},                          // Backspace
      {"\n", {'\r'}},                         // Enter, once the terminal made CR into LF
      {"\x1b", {27}},                         // Escape alone
      {"\x1b\x1b", {27, 27}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {0, 0x48, 0, 0x50, 0, 0x4D, 0, 0x4B}},
      {"\x1bOA", {0, 0x48}},                  // the arrows in application mode
      {"\x1b[1;5D", {0, 0x73}},               // Ctrl+Left
      {"\x1b[1;2A", {0, 0x48}},               // Shift+Up is Up
      {"\x1b[1;3B", {0, 0xA0}},               // Alt+Down
      {"\x1bOP\x1b[15~\x1b[24~", {0, 0x3B, 0, 0x3F, 0, 0x86}},  // F1, F5, F12
      {"\x1b[1;2P", {0, 0x54}},               // Shift+F1
      {"\x1b[3~\x1b[5~\x1b[H\x1b[4~", {0, 0x53, 0, 0x49, 0, 0x47, 0, 0x4F}},
      {"\x1b" "a\x1bQ\x1b" "1", {0, 0x1E, 0, 0x10, 0, 0x78}},  // Alt+a, Alt+Q, Alt+1
      {"\x1b[200~", {}},                      // a key the PC lacks
      {"\x1b[1;5", {}},                       // cut short
      {"x\x1b[Ay", {'x', 0, 0x48, 'y'}},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> got = host::dos_keys_from_terminal(c.typed);
    // The result is widened to ints to match the table's type. PrintToString escapes the control
    // characters, so a failure message doesn't send raw escape sequences to the terminal running
    // the test.
    EXPECT_EQ(std::vector<int>(got.begin(), got.end()), c.bytes) << testing::PrintToString(std::string(c.typed));
  }
}

}  // namespace
