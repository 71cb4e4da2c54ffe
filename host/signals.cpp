// The handler only stores the signal; a watching thread turns it into pc::request_exit, which
// may not be called from a handler.
#include "host/signals.h"

#include <chrono>

#include "pc/machine.h"

namespace host {

namespace {

std::atomic<int> g_pending{0};  // a signal not yet passed on
std::atomic<int> g_first{0};    // the first that arrived in this run
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_signal(int sig) {
  int none = 0;
  g_first.compare_exchange_strong(none, sig);
  g_pending.store(sig);
}

}  // namespace

SignalWatch::SignalWatch() {
  g_pending.store(0);
  g_first.store(0);
  // The thread first: if it cannot be made, no handler is left behind.
  thread_ = std::thread([this] {
    while (!stop_.load()) {
      if (const int sig = g_pending.exchange(0)) pc::request_exit(128 + sig);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &old_[i]);
}

SignalWatch::~SignalWatch() {
  stop_.store(true);
  thread_.join();
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &old_[i], nullptr);
}

int SignalWatch::exit_code() const {
  const int sig = g_first.load();
  return sig == 0 ? 0 : 128 + sig;
}

}  // namespace host
