// The handler only notes the signal and writes its number to a pipe; a thread asleep on the
// other end turns it into pc::request_exit, which may not be called from a handler.
#include "host/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iterator>
#include <thread>
#include <cerrno>
#include <system_error>

#include "pc/machine.h"

namespace host {

namespace {

std::atomic<int> g_first{0};     // the first that arrived in this run
std::atomic<int> g_wake_fd{-1};  // the pipe's write end
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_signal(int sig) {
  int none = 0;
  g_first.compare_exchange_strong(none, sig);
  // Never blocks: a full pipe holds wake-ups enough.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(sig);
  (void)!write(g_wake_fd.load(), &number, 1);
  errno = saved;
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

}  // namespace

struct SignalWatch::State {
  int pipe[2] = {-1, -1};  // from the handler to the watching thread
  std::thread thread;
  struct sigaction old[std::size(kSignals)] {};
};

SignalWatch::SignalWatch() : state_(std::make_unique<State>()) {
  State& s = *state_;
  g_first.store(0);
  if (pipe2(s.pipe, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "signal pipe");
  fcntl(s.pipe[1], F_SETFL, O_NONBLOCK);
  // The thread first: if it cannot be made, no handler is left behind.
  try {
    s.thread = std::thread([read_end = s.pipe[0]] {
      unsigned char sig = 0;
      for (;;) {
        const ssize_t n = read(read_end, &sig, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) break;  // the write end closed: the watch is over
        pc::request_exit(128 + sig);
      }
    });
  } catch (...) {
    close(s.pipe[0]);
    close(s.pipe[1]);
    throw;
  }
  g_wake_fd.store(s.pipe[1]);
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &s.old[i]);
}

SignalWatch::~SignalWatch() {
  State& s = *state_;
  g_wake_fd.store(-1);
  close(s.pipe[1]);
  s.thread.join();
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &s.old[i], nullptr);
  close(s.pipe[0]);
}

int SignalWatch::exit_code() const {
  const int sig = g_first.load();
  return sig == 0 ? 0 : 128 + sig;
}

}  // namespace host
