// The terminal on Windows: keys from the console, read as key events (a character each, or 0
// and the key's code for keys without one, as DOS reads them), or from a pipe or file byte by
// byte. The console's input mode is put back at the end.
#include <windows.h>
#include <io.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "host/terminal/key_sequences.h"
#include "host/terminal/terminal.h"
#include "pc/machine.h"

namespace host {

namespace {

HANDLE g_input = INVALID_HANDLE_VALUE;
DWORD g_saved_mode = 0;

// What the reader and restore() share; the reader of a pipe may outlive its Terminal (below).
struct Reader {
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // set by restore(): the reader ends
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // set by the reader as it ends
  std::atomic<bool> source{true};  // the machine's key source is still held for the reader

  ~Reader() {
    if (stop) CloseHandle(stop);
    if (done) CloseHandle(done);
  }
  bool stopped() const { return WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }
  void release_source() {
    if (source.exchange(false)) pc::remove_key_source();
  }
  void end() {
    release_source();
    SetEvent(done);
  }
};

std::shared_ptr<Reader> g_reader;

// A pipe's or file's bytes are the key presses themselves. A pipe is looked at every 20 ms and
// read only when it holds a byte, since neither can a pipe be waited on together with the stop
// event nor can its read be called off for certain. A pipe that cannot be looked into (wine's
// pipes from a Unix shell) is read as a file is: the read then may outlast the Terminal, and
// whatever it reads after the stop is dropped.
void read_bytes(const std::shared_ptr<Reader>& r) {
  bool peek = GetFileType(g_input) == FILE_TYPE_PIPE;
  for (;;) {
    if (WaitForSingleObject(r->stop, peek ? 20 : 0) == WAIT_OBJECT_0) break;
    if (peek) {
      DWORD ready = 0;
      if (!PeekNamedPipe(g_input, nullptr, 0, nullptr, &ready, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE) break;  // the writer is gone: input ended
        peek = false;
      } else if (ready == 0) {
        continue;
      }
    }
    unsigned char c = 0;
    const int n = ::_read(0, &c, 1);
    if (n != 1 || r->stopped()) break;
    pc::push_key(c);
  }
  r->end();
}

}  // namespace

Terminal::Terminal(bool keys) {
  g_input = GetStdHandle(STD_INPUT_HANDLE);
  tty_ = g_input != INVALID_HANDLE_VALUE && g_input != nullptr && GetConsoleMode(g_input, &g_saved_mode);
  if (keys) {
    auto reader = std::make_shared<Reader>();
    if (reader->stop && reader->done) {
      pc::add_key_source();
      try {
        if (tty_) {
          g_reader = reader;
          reader_ = std::thread([this] { read_keys(); });
        } else {
          reader_ = std::thread([reader] { read_bytes(reader); });
          g_reader = reader;
        }
      } catch (...) {
        g_reader.reset();
        pc::remove_key_source();
        throw;
      }
    }
  }
  // Keys one at a time, unechoed; Ctrl-C stays the console's control event.
  if (tty_) SetConsoleMode(g_input, (g_saved_mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT);
}

Terminal::~Terminal() { restore(); }

void Terminal::restore() {
  if (reader_.joinable()) {
    const std::shared_ptr<Reader> r = g_reader;
    SetEvent(r->stop);
    if (WaitForSingleObject(r->done, 0) != WAIT_OBJECT_0)
      CancelSynchronousIo(reinterpret_cast<HANDLE>(reader_.native_handle()));
    if (WaitForSingleObject(r->done, 200) == WAIT_OBJECT_0) {
      reader_.join();
    } else {
      // A read that nothing calls off: the reader is left to it, the key source given up now.
      r->release_source();
      reader_.detach();
    }
    g_reader.reset();
  }
  if (tty_) SetConsoleMode(g_input, g_saved_mode);
}

// The console's key events; the console's input handle can be waited on with the stop event.
void Terminal::read_keys() {
  const std::shared_ptr<Reader> r = g_reader;
  const HANDLE waits[2] = {r->stop, g_input};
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
      for (WORD repeat = 0; repeat < k.wRepeatCount; ++repeat)
        push(c ? std::vector<std::uint8_t>{c} : std::vector<std::uint8_t>{0, std::uint8_t(k.wVirtualScanCode)});
    }
  }
  r->end();
}

}  // namespace host
