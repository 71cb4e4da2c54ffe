// A program run by a test as a child process: on a pseudo-terminal of a given size (its
// controlling terminal, and with job control when asked, as a shell's job), with its output to
// files, or with nothing; waited for with a time limit, so that a program that hangs fails the
// test instead of stopping it. Also the shell command runner of the tests that only need a
// command's exit code and output.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/scratch_dir.h"

namespace testing_support {

inline bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
inline bool raw(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; }

// Waits up to `seconds` for `done`.
inline bool wait_for(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct ChildOptions {
  // "NAME=value" put before this process's environment, so that it wins; "NAME" alone leaves
  // NAME out.
  std::vector<std::string> env;
  // Its current directory; empty: this process's.
  std::string dir;
  enum class Io {
    nothing,   // standard input, output and error /dev/null (output: `stdout_fd` when given)
    files,     // standard input /dev/null, output and error to `out_file` and `err_file`
    terminal,  // a pseudo-terminal of `columns` x `rows` (0: one that tells no size)
  };
  Io io = Io::nothing;
  int stdout_fd = -1;
  std::string out_file, err_file;
  int columns = 0, rows = 0;
  // On the terminal: the program as a job of a small stand-in for a shell, which leads the
  // terminal's session; the program gets a process group of its own, in the foreground or in
  // the background, and stops (Ctrl-Z) as a job does. Without it the program leads the session
  // itself.
  enum class Job { none, foreground, background };
  Job job = Job::none;
};

class Child {
 public:
  // Runs argv[0] (looked for on PATH when it names no directory) with `argv`.
  explicit Child(std::vector<std::string> argv, ChildOptions options = {}) : options_(std::move(options)) {
    std::vector<std::string> env = options_.env;
    std::set<std::string> names;
    for (const std::string& e : options_.env) names.insert(e.substr(0, e.find('=')));
    for (char** e = environ; *e; ++e)
      if (!names.count(std::string(*e).substr(0, std::string(*e).find('=')))) env.emplace_back(*e);
    // Everything the children need is made before the fork.
    std::vector<char*> args, envp;
    for (std::string& a : argv) args.push_back(a.data());
    for (std::string& e : env)
      if (e.find('=') != std::string::npos) envp.push_back(e.data());
    args.push_back(nullptr);
    envp.push_back(nullptr);
    const char* dir = options_.dir.empty() ? nullptr : options_.dir.c_str();
    int in = -1, out = -1, err = -1;
    if (options_.io == ChildOptions::Io::terminal) {
      winsize ws{};
      ws.ws_col = static_cast<unsigned short>(options_.columns);
      ws.ws_row = static_cast<unsigned short>(options_.rows);
      if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
      ::tcgetattr(slave_, &before_);
    } else {
      in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (options_.io == ChildOptions::Io::files) {
        out = ::open(options_.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        err = ::open(options_.err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      } else {
        out = options_.stdout_fd >= 0 ? options_.stdout_fd : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        err = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      }
    }
    if (options_.job != ChildOptions::Job::none && master_ >= 0) {
      int to_shell[2], from_shell[2];
      if (::pipe(to_shell) != 0 || ::pipe(from_shell) != 0) return;
      shell_ = ::fork();
      if (shell_ == 0) {
        ::close(to_shell[1]);
        ::close(from_shell[0]);
        ::close(master_);
        run_shell(args.data(), envp.data(), dir, options_.job == ChildOptions::Job::foreground, slave_, to_shell[0],
                  from_shell[1]);
      }
      ::close(to_shell[0]);
      ::close(from_shell[1]);
      command_ = to_shell[1];
      reply_ = from_shell[0];
      if (::read(reply_, &pid_, sizeof pid_) != sizeof pid_) pid_ = -1;
    } else {
      pid_ = ::fork();
      if (pid_ == 0) {
        if (master_ >= 0) {
          ::setsid();
          ::ioctl(slave_, TIOCSCTTY, 0);
          in = out = err = slave_;
        }
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        if (dir && ::chdir(dir) != 0) ::_exit(127);
        ::execvpe(args[0], args.data(), envp.data());
        ::_exit(127);
      }
      for (int fd : {in, out, err})
        if (fd >= 0 && fd != options_.stdout_fd) ::close(fd);
    }
    if (master_ >= 0) {
      if (::pipe(stop_reader_) != 0) return;
      reader_ = std::thread([this] { drain(); });
    }
  }
  ~Child() {
    if (running_ && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      if (shell_ > 0) ::kill(pid_, SIGCONT);
      wait();
    }
    if (shell_ > 0) {
      ::close(command_);
      ::close(reply_);
      ::waitpid(shell_, nullptr, 0);
    }
    hang_up();
    if (slave_ >= 0) ::close(slave_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The program's next change as waitpid reports it: its end, or (as a job) a stop.
  int wait() {
    int status = -1;
    if (shell_ > 0) {
      const char c = 'w';
      if (::write(command_, &c, 1) != 1 || ::read(reply_, &status, sizeof status) != sizeof status) status = -1;
    } else if (::waitpid(pid_, &status, 0) != pid_) {
      status = -1;
    }
    running_ = status != -1 && WIFSTOPPED(status);
    return status;
  }
  // As wait(), but a program still running after `seconds` is killed (SIGKILL) first.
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
  // Whether the program has not ended yet (a stopped job has not); once it has, status() says how.
  bool running() {
    if (!running_) return false;
    int status = 0;
    if (shell_ > 0) {
      const char c = 'p';
      if (::write(command_, &c, 1) != 1 || ::read(reply_, &status, sizeof status) != sizeof status) return running_;
      if (status == -1) return true;
    } else if (::waitpid(pid_, &status, WNOHANG) != pid_) {
      return true;
    }
    status_ = status;
    running_ = false;
    return false;
  }
  int status() const { return status_; }
  // Ends a program still running with `sig` (SIGKILL after a while when that does not end it).
  void end(int sig) {
    if (!running()) return;
    ::kill(pid_, sig);
    wait(10);
  }
  // Its exit status once it ended, or -1 when it still runs after `seconds` (it runs on).
  int ended_within(double seconds) {
    if (!wait_for([&] { return !running(); }, seconds)) return -1;
    return status_;
  }

  // --- On a terminal ---
  const termios& before() const { return before_; }
  termios settings() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  // Waits up to `seconds` for the settings to satisfy `ok`.
  bool settings_become(const std::function<bool(const termios&)>& ok, double seconds = 10) const {
    return wait_for([&] { return ok(settings()); }, seconds);
  }
  bool settings_kept() const { return same_settings(settings(), before_); }
  // Keys as typed: "\x1a" is Ctrl-Z, "\x03" Ctrl-C, "\x1c" Ctrl-\.
  void type(const std::string& keys) const { (void)!::write(master_, keys.data(), keys.size()); }
  // As `fg` does: the terminal to the job, then SIGCONT.
  void foreground() const {
    const char c = 'f';
    int ack = 0;
    if (::write(command_, &c, 1) == 1) (void)!::read(reply_, &ack, sizeof ack);
  }
  // The terminal goes away: the program side is hung up. What it wrote is kept.
  void hang_up() {
    if (reader_.joinable()) {
      const char stop = 0;
      (void)!::write(stop_reader_[1], &stop, 1);
      reader_.join();
    }
    for (int& fd : stop_reader_)
      if (fd >= 0) ::close(std::exchange(fd, -1));
    if (master_ >= 0) ::close(std::exchange(master_, -1));
  }
  // What the program wrote to the terminal so far, once the reader has caught up.
  std::string output() const {
    for (int i = 0; i < 100 && master_ >= 0; ++i) {
      int pending = 0;
      if (::ioctl(master_, FIONREAD, &pending) != 0 || pending == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard lock(mutex_);
    return output_;
  }

  // --- With files ---
  std::string out() const { return text_of(options_.out_file); }
  std::string err() const { return text_of(options_.err_file); }

 private:
  // The stand-in for a shell: it leads the terminal's session and runs the program as a job;
  // on the pipe it is told to wait for the job's next change ('w'), to look whether it has
  // ended ('p'), or to bring it to the foreground ('f').
  [[noreturn]] static void run_shell(char** argv, char** envp, const char* dir, bool foreground, int slave,
                                     int commands, int replies) {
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
      if (dir && ::chdir(dir) != 0) ::_exit(127);
      ::execvpe(argv[0], argv, envp);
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
      } else if (c == 'p') {
        if (::waitpid(pid, &reply, WNOHANG) != pid) reply = -1;
      } else if (c == 'f') {
        ::tcsetpgrp(0, pid);
        ::kill(-pid, SIGCONT);
      }
      (void)!::write(replies, &reply, sizeof reply);
    }
    ::_exit(0);
  }

  void drain() {
    pollfd fds[2] = {{stop_reader_[0], POLLIN, 0}, {master_, POLLIN, 0}};
    char buf[4096];
    for (;;) {
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[0].revents) return;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;
      std::lock_guard lock(mutex_);
      output_.append(buf, std::size_t(n));
    }
  }

  ChildOptions options_;
  int master_ = -1, slave_ = -1;
  termios before_{};
  pid_t shell_ = -1, pid_ = -1;
  int command_ = -1, reply_ = -1;
  bool running_ = true;
  int status_ = -1;
  int stop_reader_[2] = {-1, -1};
  std::thread reader_;
  mutable std::mutex mutex_;
  std::string output_;
};

struct RunResult {
  int code = -1;
  std::string out, err;
};

// Runs a shell command line with standard input from /dev/null, its output and error to
// run.out and run.err in `dir`; its exit code (-1 when a signal ended it) and both outputs.
inline RunResult run_command(const std::string& command, const ScratchDir& dir) {
  ChildOptions o;
  o.io = ChildOptions::Io::files;
  o.out_file = dir.file("run.out");
  o.err_file = dir.file("run.err");
  Child child({"/bin/sh", "-c", command}, o);
  const int status = child.wait();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, child.out(), child.err()};
}

// Standard output of a shell command (the caller's standard input and error).
inline std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

}  // namespace testing_support
