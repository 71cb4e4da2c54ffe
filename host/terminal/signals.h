// The signals that end a run: Ctrl-C (SIGINT), SIGTERM, a hang-up (SIGHUP), Ctrl-\ (SIGQUIT)
// and a write to a standard output nobody reads any more (SIGPIPE). Each becomes an orderly end
// of the show with exit code 128 + the signal's number, so the terminal is restored and the
// sound file finished on the way out, as after a key.
#pragma once

#include <memory>

namespace host {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // 128 + the first ending signal that arrived, or 0. A signal that comes when the show has
  // already ended (SIGPIPE from the closing line) still decides the run's exit code.
  int exit_code() const;

 private:
  struct State;  // how the system delivers them: signals_posix.cpp, signals_windows.cpp
  std::unique_ptr<State> state_;
};

}  // namespace host
