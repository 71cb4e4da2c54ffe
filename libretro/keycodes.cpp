/*
 * Translates a frontend key event two ways from one shared table: into the host key and modifier
 * bits, and into the name the key bears in the viewer's table. Character keys skip the table in
 * pc_key, and letters and Return skip it in viewer_name. The functions share only that constant
 * table, so no order of calls matters.
 */
#include "libretro/keycodes.h"

#include <libretro-common/libretro.h>

namespace libretro {

namespace {

// A row may serve one lookup only: Pause has a name but no host key, Home a host key but an empty
// name.
struct Named {
  unsigned keycode;
  host::Key key;
  const char* name;  // in the viewer's table, or ""
};

// A typewriter key's keycode is its character already; the rest by table.
constexpr Named kNamed[] = {
    {RETROK_F1, host::Key::f1, "F1"},       {RETROK_F2, host::Key::f2, "F2"},
    {RETROK_F3, host::Key::f3, "F3"},       {RETROK_F4, host::Key::f4, "F4"},
    {RETROK_F5, host::Key::f5, "F5"},       {RETROK_F6, host::Key::f6, "F6"},
    {RETROK_F7, host::Key::f7, "F7"},       {RETROK_F8, host::Key::f8, "F8"},
    {RETROK_F9, host::Key::f9, "F9"},       {RETROK_F10, host::Key::f10, "F10"},
    {RETROK_F11, host::Key::f11, "F11"},    {RETROK_F12, host::Key::f12, "F12"},
    {RETROK_HOME, host::Key::home, ""},     {RETROK_UP, host::Key::up, ""},
    {RETROK_PAGEUP, host::Key::page_up, "PageUp"},
    {RETROK_LEFT, host::Key::left, ""},     {RETROK_RIGHT, host::Key::right, ""},
    {RETROK_END, host::Key::end, ""},       {RETROK_DOWN, host::Key::down, ""},
    {RETROK_PAGEDOWN, host::Key::page_down, "PageDown"},
    {RETROK_INSERT, host::Key::insert, ""}, {RETROK_DELETE, host::Key::del, ""},
    {RETROK_KP0, host::Key::pad_0, ""},     {RETROK_KP1, host::Key::pad_1, ""},
    {RETROK_KP2, host::Key::pad_2, ""},     {RETROK_KP3, host::Key::pad_3, ""},
    {RETROK_KP4, host::Key::pad_4, ""},     {RETROK_KP5, host::Key::pad_5, ""},
    {RETROK_KP6, host::Key::pad_6, ""},     {RETROK_KP7, host::Key::pad_7, ""},
    {RETROK_KP8, host::Key::pad_8, ""},     {RETROK_KP9, host::Key::pad_9, ""},
    {RETROK_KP_PERIOD, host::Key::pad_period, ""},
    {RETROK_KP_DIVIDE, host::Key::pad_divide, ""},
    {RETROK_KP_MULTIPLY, host::Key::pad_multiply, ""},
    {RETROK_KP_MINUS, host::Key::pad_minus, ""},
    {RETROK_KP_PLUS, host::Key::pad_plus, ""},
    {RETROK_KP_ENTER, host::Key::pad_enter, ""},
    {RETROK_PAUSE, host::Key::none, "Pause"},
};

}  // namespace

// An unlisted keycode gives none, as Pause does, so the result alone cannot tell the two apart.
host::Key pc_key(unsigned keycode) {
  // Backspace, Tab, Enter, Escape and the printable characters; Pause (19) and Delete (127)
  // are named.
  const bool typed = keycode == 8 || keycode == 9 || keycode == 13 || keycode == 27 || (keycode >= 32 && keycode < 127);
  // The cast loses nothing, as each keycode let through is below 127.
  if (typed) return host::typed_key(static_cast<unsigned char>(keycode));
  for (const Named& n : kNamed)
    if (n.keycode == keycode) return n.key;
  return host::Key::none;
}

// Each bit is tested on its own, so held modifiers add up: Shift with Ctrl gives kShift | kCtrl.
// Modifiers not tested here are dropped.
unsigned pc_mods(std::uint16_t m) {
  return (m & RETROKMOD_SHIFT ? host::kShift : 0) | (m & RETROKMOD_CTRL ? host::kCtrl : 0) |
         (m & RETROKMOD_ALT ? host::kAlt : 0) | (m & RETROKMOD_CAPSLOCK ? host::kCapsLock : 0) |
         (m & RETROKMOD_NUMLOCK ? host::kNumLock : 0) | (m & RETROKMOD_META ? host::kGui : 0);
}

std::string viewer_name(unsigned keycode) {
  if (keycode == RETROK_RETURN) return "Enter";
  // No modifiers come in, so RETROK_p gives "p" whether or not Shift is held.
  if (keycode >= RETROK_a && keycode <= RETROK_z) return std::string(1, char(keycode));
  for (const Named& n : kNamed)
    if (n.keycode == keycode) return n.name;
  return {};
}

}  // namespace libretro
