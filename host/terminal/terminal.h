// Standard input as a keyboard: a terminal in raw mode (no echo, no line buffering, Ctrl-C
// still interrupts) whose keys become the DOS keys (host/terminal/key_sequences.h), or a pipe or file whose
// bytes are key presses. Restores the terminal.
//
// The terminal is only touched while this program is its foreground job: started in the
// background it is left as it is and no key is read from it until `fg`. Ctrl-Z gives it back
// as it was before the program stops, and `fg` makes it raw again.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

class Terminal {
 public:
  // Starts reading keys from standard input when `keys` is true.
  explicit Terminal(bool keys);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Stops reading keys and gives the terminal back as it was, for good.
  void restore();

  // Keys typed in the terminal are offered to `take` first, by the viewer's name for them
  // (host/terminal/key_sequences.h); one it takes (returns true for) does not reach the keyboard. Null:
  // every key is the show's. Called on the reader's thread.
  void offer_keys(std::function<bool(const std::string& name)> take);

 private:
  void read_keys();
  void push(const std::vector<std::uint8_t>& keys);

  bool tty_ = false;
  int stop_pipe_[2] = {-1, -1};
  std::thread reader_;
  std::mutex take_mutex_;
  std::function<bool(const std::string&)> take_;
};

}  // namespace host
