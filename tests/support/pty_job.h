// A program run as a job on a pseudo-terminal of its own, under a small stand-in for a shell:
// the stand-in leads the terminal's session, the program gets a process group of its own, in
// the foreground or in the background, and the test can type keys (Ctrl-Z, Ctrl-C), bring the
// job to the foreground, signal it, and read the terminal's settings at any moment.
#pragma once

#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
inline bool raw(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; }

class PtyJob {
 public:
  // Runs argv[0] with `argv`, in this process's environment with `env` ("NAME=value") put
  // before it, so that those win.
  PtyJob(std::vector<std::string> argv, bool foreground, std::vector<std::string> env = {}) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    ::tcgetattr(slave_, &before_);
    // Everything the children need is made before the fork.
    for (char** e = environ; *e; ++e) env.emplace_back(*e);  // after the test's own: the first wins
    std::vector<char*> args, envp;
    for (std::string& a : argv) args.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    args.push_back(nullptr);
    envp.push_back(nullptr);
    int to_shell[2], from_shell[2];
    if (::pipe(to_shell) != 0 || ::pipe(from_shell) != 0) return;
    shell_ = ::fork();
    if (shell_ == 0) {
      ::close(to_shell[1]);
      ::close(from_shell[0]);
      ::close(master_);
      run_shell(args.data(), envp.data(), foreground, slave_, to_shell[0], from_shell[1]);
    }
    ::close(to_shell[0]);
    ::close(from_shell[1]);
    command_ = to_shell[1];
    reply_ = from_shell[0];
    if (::read(reply_, &pid_, sizeof pid_) != sizeof pid_) pid_ = -1;
    reader_ = std::thread([this] { drain(); });
  }
  ~PtyJob() {
    if (running_ && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    ::close(command_);
    ::close(reply_);
    if (shell_ > 0) ::waitpid(shell_, nullptr, 0);
    ::close(slave_);  // the last end of the terminal: the reader's read fails and it ends
    if (reader_.joinable()) reader_.join();
    ::close(master_);
  }
  PtyJob(const PtyJob&) = delete;
  PtyJob& operator=(const PtyJob&) = delete;

  pid_t pid() const { return pid_; }
  const termios& before() const { return before_; }
  termios settings() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  // Waits up to `seconds` for the settings to satisfy `ok`.
  bool settings_become(const std::function<bool(const termios&)>& ok, double seconds = 10) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (ok(settings())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ok(settings());
  }
  // Keys as typed: "\x1a" is Ctrl-Z, "\x03" Ctrl-C, "\x1c" Ctrl-\.
  void type(const std::string& keys) const { (void)!::write(master_, keys.data(), keys.size()); }
  // The program's next change: exit, death or stop, as waitpid reports it.
  int wait() {
    int status = -1;
    const char c = 'w';
    if (::write(command_, &c, 1) == 1 && ::read(reply_, &status, sizeof status) == sizeof status)
      running_ = WIFSTOPPED(status);
    return status;
  }
  // As wait(), but a program still running after `seconds` is killed (SIGKILL) first, so that
  // a program that hangs fails the test instead of stopping it.
  int wait(double seconds) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread timer([&] {
      std::unique_lock lock(m);
      if (!cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done; })) ::kill(pid_, SIGKILL);
    });
    const int status = wait();
    {
      std::lock_guard lock(m);
      done = true;
    }
    cv.notify_one();
    timer.join();
    return status;
  }
  // As `fg` does: the terminal to the job, then SIGCONT.
  void foreground() const {
    const char c = 'f';
    int ack = 0;
    if (::write(command_, &c, 1) == 1) (void)!::read(reply_, &ack, sizeof ack);
  }
  // What the program wrote to the terminal so far, once the reader has caught up.
  std::string output() const {
    for (int i = 0; i < 100; ++i) {
      int pending = 0;
      if (::ioctl(master_, FIONREAD, &pending) != 0 || pending == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard lock(mutex_);
    return output_;
  }

 private:
  [[noreturn]] static void run_shell(char** argv, char** envp, bool foreground, int slave, int commands,
                                     int replies) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
    ::signal(SIGTTOU, SIG_IGN);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setpgid(0, 0);
      if (foreground) ::tcsetpgrp(0, ::getpid());
      ::signal(SIGTTOU, SIG_DFL);
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      ::execve(argv[0], argv, envp);
      ::_exit(127);
    }
    ::setpgid(pid, pid);
    if (foreground) ::tcsetpgrp(0, pid);
    (void)!::write(replies, &pid, sizeof pid);
    char c;
    while (::read(commands, &c, 1) == 1) {
      int reply = 0;
      if (c == 'w') {
        ::waitpid(pid, &reply, WUNTRACED);
      } else if (c == 'f') {
        ::tcsetpgrp(0, pid);
        ::kill(-pid, SIGCONT);
      }
      (void)!::write(replies, &reply, sizeof reply);
    }
    ::_exit(0);
  }

  void drain() {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;
      std::lock_guard lock(mutex_);
      output_.append(buf, std::size_t(n));
    }
  }

  int master_ = -1, slave_ = -1;
  termios before_{};
  pid_t shell_ = -1, pid_ = -1;
  int command_ = -1, reply_ = -1;
  bool running_ = true;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::string output_;
};

}  // namespace testing_support
