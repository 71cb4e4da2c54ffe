/*
 * Feeds standard input to the modelled keyboard from a thread of its own. The constructor switches
 * a terminal to unbuffered input without echo, then starts the thread, which polls the input
 * beside a pipe. The destructor writes to that pipe to end the thread, joins it, and only then
 * closes the pipe and restores the terminal.
 */
#include "host/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "host/keys.h"
#include "pc/machine.h"

namespace host {

Terminal::Terminal(bool keys) {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0) {
    termios raw = saved_;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  if (keys && pipe(stop_pipe_) == 0) {
    // Added before the thread starts, since read_keys removes the source as it ends.
    pc::add_key_source();
    reader_ = std::thread([this] { read_keys(); });
  }
}

Terminal::~Terminal() {
  if (reader_.joinable()) {
    const char stop = 0;
    (void)!write(stop_pipe_[1], &stop, 1);
    reader_.join();
  }
  for (int fd : stop_pipe_)
    if (fd >= 0) close(fd);
  restore();
}

void Terminal::restore() {
  if (raw_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  // Cleared so that a later call, such as the destructor's, does nothing.
  raw_ = false;
}

void Terminal::read_keys() {
  // A terminal's keys arrive as characters and escape sequences, a whole key to a read; a
  // pipe's or file's bytes are the key presses themselves.
  const bool terminal = isatty(STDIN_FILENO);
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
  for (;;) {
    // A signal can interrupt poll; the wait just starts again.
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) break;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      char typed[64];
      const ssize_t n = (fds[0].revents & POLLNVAL) ? 0 : read(STDIN_FILENO, typed, terminal ? sizeof typed : 1);
      if (n <= 0) break;  // end of input
      if (terminal) {
        for (std::uint8_t key : dos_keys_from_terminal(std::string_view(typed, std::size_t(n)))) pc::push_key(key);
      } else {
        pc::push_key(static_cast<unsigned char>(typed[0]));
      }
    }
  }
  pc::remove_key_source();
}

}  // namespace host
