/*
 * Turns an SDL key press into a DosKey in two independent steps: the key symbol becomes a Key and
 * the modifier bits become the host's own flags, then the dos_key overload taking those two gives
 * the result. No state is kept between calls.
 */
#include "host/sdl/keycodes.h"

namespace host {

namespace {

// SDL's name of a typewriter key is its character already; the rest by table.
struct Named {
  SDL_Keycode sym;
  Key key;
};

constexpr Named kNamed[] = {
    {SDLK_F1, Key::f1},         {SDLK_F2, Key::f2},           {SDLK_F3, Key::f3},
    {SDLK_F4, Key::f4},         {SDLK_F5, Key::f5},           {SDLK_F6, Key::f6},
    {SDLK_F7, Key::f7},         {SDLK_F8, Key::f8},           {SDLK_F9, Key::f9},
    {SDLK_F10, Key::f10},       {SDLK_F11, Key::f11},         {SDLK_F12, Key::f12},
    {SDLK_HOME, Key::home},     {SDLK_UP, Key::up},           {SDLK_PAGEUP, Key::page_up},
    {SDLK_LEFT, Key::left},     {SDLK_RIGHT, Key::right},     {SDLK_END, Key::end},
    {SDLK_DOWN, Key::down},     {SDLK_PAGEDOWN, Key::page_down}, {SDLK_INSERT, Key::insert},
    {SDLK_DELETE, Key::del},    {SDLK_KP_0, Key::pad_0},      {SDLK_KP_1, Key::pad_1},
    {SDLK_KP_2, Key::pad_2},    {SDLK_KP_3, Key::pad_3},      {SDLK_KP_4, Key::pad_4},
    {SDLK_KP_5, Key::pad_5},    {SDLK_KP_6, Key::pad_6},      {SDLK_KP_7, Key::pad_7},
    {SDLK_KP_8, Key::pad_8},    {SDLK_KP_9, Key::pad_9},      {SDLK_KP_PERIOD, Key::pad_period},
    {SDLK_KP_DIVIDE, Key::pad_divide}, {SDLK_KP_MULTIPLY, Key::pad_multiply},
    {SDLK_KP_MINUS, Key::pad_minus},   {SDLK_KP_PLUS, Key::pad_plus}, {SDLK_KP_ENTER, Key::pad_enter},
};

Key key_of(SDL_Keycode sym) {
  // Codes 1 to 0x7E are plain characters, so Enter (13), Escape (27) and 'a' (97) go to typed_key
  // without a table search. SDLK_DELETE is 0x7F, just past the bound, and is found in kNamed
  // instead.
  if (sym > 0 && sym < 0x7F) return typed_key(static_cast<unsigned char>(sym));
  for (const Named& n : kNamed)
    if (n.sym == sym) return n.key;
  return Key::none;
}

unsigned mods_of(std::uint16_t mod) {
  // The shift, Ctrl, Alt and GUI masks each cover the left and right key, so either side sets the
  // flag.
  return (mod & KMOD_SHIFT ? kShift : 0) | (mod & KMOD_CTRL ? kCtrl : 0) | (mod & KMOD_ALT ? kAlt : 0) |
         (mod & KMOD_CAPS ? kCapsLock : 0) | (mod & KMOD_NUM ? kNumLock : 0) | (mod & KMOD_GUI ? kGui : 0);
}

}  // namespace

DosKey dos_key(SDL_Keycode sym, std::uint16_t mod) { return dos_key(key_of(sym), mods_of(mod)); }

}  // namespace host
