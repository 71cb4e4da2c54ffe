// Standard input as a keyboard: a terminal in raw mode (no echo, no line buffering, Ctrl-C
// still interrupts) whose keys become the DOS keys (host/keys.h), or a pipe or file whose
// bytes are key presses. Restores the terminal.
#pragma once

#include <atomic>
#include <thread>

#include <termios.h>

namespace host {

class Terminal {
 public:
  // Starts reading keys from standard input when `keys` is true.
  explicit Terminal(bool keys);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void restore();

 private:
  void read_keys();

  bool raw_ = false;
  termios saved_{};
  int stop_pipe_[2] = {-1, -1};
  std::thread reader_;
};

}  // namespace host
