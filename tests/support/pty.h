// A pseudo-terminal of a known size for the tests: the program side (slave) to write to or run
// a program on, and everything written to it collected from the other side (master).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace testing_support {

class Pty {
 public:
  // A window of columns x rows cells, and of width x height pixels where the terminal says so.
  Pty(int columns, int rows, int width = 0, int height = 0) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_xpixel = static_cast<unsigned short>(width);
    ws.ws_ypixel = static_cast<unsigned short>(height);
    ok_ = ::openpty(&master_, &slave_, nullptr, nullptr, &ws) == 0;
    if (ok_) ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    close_master();
    if (slave_ >= 0) ::close(slave_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return ok_; }
  int master() const { return master_; }
  int slave() const { return slave_; }

  // Reads what has arrived, waiting up to `wait_ms` for the first byte.
  std::string read_some(int wait_ms) {
    std::string out;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, wait_ms) <= 0) return out;
    char buf[65536];
    for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
    return out;
  }
  // Everything written until nothing more came for `quiet_ms`.
  std::string read_until_quiet(int quiet_ms = 100) {
    std::string out;
    for (std::string more; !(more = read_some(quiet_ms)).empty();) out += more;
    return out;
  }
  void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }
  void resize(int columns, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }
  // The terminal goes away: the program side is hung up.
  void close_master() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1, slave_ = -1;
  bool ok_ = false;
};

}  // namespace testing_support
