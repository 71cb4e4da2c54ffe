// The terminal's state lives in a few globals, because the job-control handlers (SIGTSTP,
// SIGCONT) need it: they only call tcgetpgrp, tcsetattr and the signal calls, all safe in a
// handler.
#include "host/terminal/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string_view>

#include <termios.h>

#include "host/terminal/key_sequences.h"
#include "host/terminal/terminal_video.h"
#include "pc/machine.h"

namespace host {

namespace {

termios g_saved{};                   // as the terminal was; written before any handler is installed
termios g_raw{};
std::atomic<bool> g_want_raw{false};  // raw while the program runs in the foreground
std::atomic<bool> g_is_raw{false};
struct sigaction g_old_tstp {}, g_old_cont {}, g_old_ttin {};

bool foreground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// From the background a tcsetattr would stop the program (SIGTTOU): the terminal is the
// foreground job's then.
void apply(bool raw) {
  if (g_is_raw.load() == raw || !foreground()) return;
  if (tcsetattr(STDIN_FILENO, TCSANOW, raw ? &g_raw : &g_saved) == 0) g_is_raw.store(raw);
}

extern "C" void on_continue(int) {
  const int saved_errno = errno;
  if (g_want_raw.load()) apply(true);
  errno = saved_errno;
}

// Ctrl-Z: the terminal as it was, then stop as the signal would have stopped the program
// (the shell reports "Stopped"); going on again, raw once more if in the foreground.
extern "C" void on_stop(int sig) {
  const int saved_errno = errno;
  TerminalVideo::restore_from_signal();  // the picture down first; the next frame puts it back
  apply(false);
  struct sigaction dfl {}, mine {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, &mine);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  raise(sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);  // the stop happens here, until SIGCONT
  sigaction(sig, &mine, nullptr);
  if (g_want_raw.load()) apply(true);
  errno = saved_errno;
}

}  // namespace

Terminal::Terminal(bool keys) {
  tty_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_saved) == 0;
  // The reader before any change: if its thread cannot be made, the terminal is as it was.
  if (keys && pipe(stop_pipe_) == 0) {
    pc::add_key_source();
    try {
      reader_ = std::thread([this] { read_keys(); });
    } catch (...) {
      pc::remove_key_source();
      throw;
    }
  }
  if (!tty_) return;
  g_raw = g_saved;
  g_raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
  // A read waits a tenth of a second at most: a key that poll told of can be gone before it is
  // read (Ctrl-C flushes the input), and a read that waited for good would hold the reader.
  g_raw.c_cc[VMIN] = 0;
  g_raw.c_cc[VTIME] = 1;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = on_stop;
  sigaction(SIGTSTP, &sa, &g_old_tstp);
  sa.sa_handler = on_continue;
  sigaction(SIGCONT, &sa, &g_old_cont);
  // A key read that races a move to the background fails (EIO) instead of stopping the program.
  sa.sa_handler = SIG_IGN;
  sigaction(SIGTTIN, &sa, &g_old_ttin);
  g_want_raw.store(true);
  apply(true);
}

Terminal::~Terminal() {
  restore();
  for (int fd : stop_pipe_)
    if (fd >= 0) close(fd);
  if (tty_) {
    sigaction(SIGTSTP, &g_old_tstp, nullptr);
    sigaction(SIGCONT, &g_old_cont, nullptr);
    sigaction(SIGTTIN, &g_old_ttin, nullptr);
    tty_ = false;
  }
}

void Terminal::restore() {
  // The reader goes first: back in line mode, a read of it under way would wait for a line.
  if (reader_.joinable()) {
    const char stop = 0;
    (void)!write(stop_pipe_[1], &stop, 1);
    reader_.join();
  }
  g_want_raw.store(false);
  apply(false);
}

void Terminal::read_keys() {
  // A terminal's keys arrive as characters and escape sequences, a whole key to a read; a
  // pipe's or file's bytes are the key presses themselves.
  pollfd fds[2] = {{stop_pipe_[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    // In the background only the stop pipe is watched, and the terminal looked at again now
    // and then.
    const bool listen = !tty_ || foreground();
    if (poll(fds, listen ? 2 : 1, listen ? -1 : 100) < 0) continue;
    if (fds[0].revents) break;
    if (!listen || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
    if (fds[1].revents & POLLNVAL) break;  // no standard input at all
    char typed[64];
    const ssize_t n = read(STDIN_FILENO, typed, tty_ ? sizeof typed : 1);
    if (n > 0 && tty_) {
      push(dos_keys_from_terminal(std::string_view(typed, std::size_t(n))));
    } else if (n > 0) {
      pc::push_key(static_cast<unsigned char>(typed[0]));
    } else if (n == 0 && tty_ && !(fds[1].revents & POLLHUP)) {
      continue;  // the key was gone before the read's tenth of a second ran out
    } else if (n == 0 || !(errno == EINTR || errno == EAGAIN || (tty_ && errno == EIO && !foreground()))) {
      break;  // end of input
    }
  }
  pc::remove_key_source();
}

}  // namespace host
