// The terminal on Windows: keys from the console, read as key events (a character each, or 0
// and the key's code for keys without one, as DOS reads them), or from a pipe or file byte by
// byte. The console's input mode is put back at the end.
#include <windows.h>
#include <io.h>

#include <atomic>
#include <cstdint>

#include "host/terminal/keys.h"
#include "host/terminal/terminal.h"
#include "pc/machine.h"

namespace host {

namespace {

HANDLE g_input = INVALID_HANDLE_VALUE;
DWORD g_saved_mode = 0;
HANDLE g_stop = nullptr;  // set by restore(): the reader ends

}  // namespace

Terminal::Terminal(bool keys) {
  g_input = GetStdHandle(STD_INPUT_HANDLE);
  tty_ = g_input != INVALID_HANDLE_VALUE && GetConsoleMode(g_input, &g_saved_mode);
  if (keys && (g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr))) {
    pc::add_key_source();
    try {
      reader_ = std::thread([this] { read_keys(); });
    } catch (...) {
      pc::remove_key_source();
      throw;
    }
  }
  // Keys one at a time, unechoed; Ctrl-C stays the console's control event.
  if (tty_) SetConsoleMode(g_input, (g_saved_mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT);
}

Terminal::~Terminal() {
  restore();
  if (g_stop) CloseHandle(g_stop);
  g_stop = nullptr;
}

void Terminal::restore() {
  if (reader_.joinable()) {
    SetEvent(g_stop);
    // A read of a pipe cannot wait on the event: it is cancelled.
    CancelSynchronousIo(reinterpret_cast<HANDLE>(reader_.native_handle()));
    reader_.join();
  }
  if (tty_) SetConsoleMode(g_input, g_saved_mode);
}

void Terminal::offer_keys(std::function<bool(const std::string& name)> take) {
  std::lock_guard lock(take_mutex_);
  take_ = std::move(take);
}

void Terminal::push(const std::vector<std::uint8_t>& keys) {
  std::lock_guard lock(take_mutex_);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool extended = keys[i] == 0 && i + 1 < keys.size();
    if (take_ && take_(viewer_name(keys[i], extended ? keys[i + 1] : -1))) {
      if (extended) ++i;
      continue;
    }
    pc::push_key(keys[i]);
    if (extended) pc::push_key(keys[++i]);
  }
}

void Terminal::read_keys() {
  if (!tty_) {
    // A pipe's or file's bytes are the key presses themselves.
    unsigned char c = 0;
    while (WaitForSingleObject(g_stop, 0) != WAIT_OBJECT_0 && ::_read(0, &c, 1) == 1) pc::push_key(c);
    pc::remove_key_source();
    return;
  }
  const HANDLE waits[2] = {g_stop, g_input};
  while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    INPUT_RECORD records[16];
    DWORD n = 0;
    if (!ReadConsoleInputA(g_input, records, 16, &n)) break;
    for (DWORD i = 0; i < n; ++i) {
      const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
      if (records[i].EventType != KEY_EVENT || !k.bKeyDown) continue;
      const auto c = static_cast<std::uint8_t>(k.uChar.AsciiChar);
      // Shift, Ctrl, Alt and the like alone are no key.
      if (c == 0 && (k.wVirtualKeyCode == VK_SHIFT || k.wVirtualKeyCode == VK_CONTROL ||
                     k.wVirtualKeyCode == VK_MENU || k.wVirtualKeyCode == VK_CAPITAL ||
                     k.wVirtualKeyCode == VK_NUMLOCK || k.wVirtualKeyCode == VK_LWIN || k.wVirtualKeyCode == VK_RWIN))
        continue;
      for (WORD r = 0; r < k.wRepeatCount; ++r)
        push(c ? std::vector<std::uint8_t>{c} : std::vector<std::uint8_t>{0, std::uint8_t(k.wVirtualScanCode)});
    }
  }
  pc::remove_key_source();
}

}  // namespace host
