// On Windows the console's control events stand for the signals: Ctrl-C (130, as SIGINT),
// Ctrl-Break (131, as Ctrl-\), the console window closed (129, as a hang-up), and the user
// logging off or the system shutting down (143, as SIGTERM). Windows calls the handler on a
// thread of its own, where pc::request_exit may be called directly.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "host/terminal/signals.h"
#include "pc/machine.h"

namespace host {

namespace {

std::atomic<int> g_first{0};  // the signal's number of the first event in this run

// The watch's end, which a closed console waits for: the process is ended when the handler
// returns from such an event.
std::mutex g_mutex;
std::condition_variable g_ended_cv;
bool g_watching = false;

int signal_for(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: return 2;
    case CTRL_BREAK_EVENT: return 3;
    case CTRL_CLOSE_EVENT: return 1;
    default: return 15;  // logging off, shutting down
  }
}

BOOL WINAPI on_control(DWORD event) {
  const int sig = signal_for(event);
  int none = 0;
  g_first.compare_exchange_strong(none, sig);
  pc::request_exit(128 + sig);
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
    // Windows gives a closing console a few seconds: the files are finished meanwhile.
    std::unique_lock lock(g_mutex);
    g_ended_cv.wait_for(lock, std::chrono::seconds(4), [] { return !g_watching; });
  }
  return TRUE;
}

}  // namespace

struct SignalWatch::State {};

SignalWatch::SignalWatch() {
  g_first.store(0);
  {
    std::lock_guard lock(g_mutex);
    g_watching = true;
  }
  SetConsoleCtrlHandler(on_control, TRUE);
}

SignalWatch::~SignalWatch() {
  SetConsoleCtrlHandler(on_control, FALSE);
  std::lock_guard lock(g_mutex);
  g_watching = false;
  g_ended_cv.notify_all();
}

int SignalWatch::exit_code() const {
  const int sig = g_first.load();
  return sig == 0 ? 0 : 128 + sig;
}

}  // namespace host
