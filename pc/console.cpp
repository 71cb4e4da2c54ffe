/*
 * Prefixes messages with the program's name and keeps them off a half-written output line. Once
 * standard output is watched, its flushed bytes pass through a write callback that records whether
 * the last one was a newline and hands them to the copy function. A message flushes standard
 * output first, so that record is current, then ends an open line if both streams share a
 * terminal.
 */
#include "pc/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace pc {

namespace {

std::mutex g_name_mutex;
std::string g_name;

// Whether standard output's last byte, or the last message on the same terminal, ended a line.
std::atomic<bool> g_line_ended{true};

// Held while the copy function runs, so that function must not call copy_stdout or flush the
// watched stream.
std::mutex g_copy_mutex;
std::function<void(std::string_view)> g_copy;

std::string executable_name() {
#ifdef _WIN32
  return "program";
#else
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "program";
  const std::string_view whole(path, std::size_t(n));
  // For "/usr/bin/show" the last slash is at 8, so the name starts at 9: "show".
  const auto slash = whole.rfind('/');
  return std::string(slash == std::string_view::npos ? whole : whole.substr(slash + 1));
#endif
}

#ifdef __GLIBC__
ssize_t write_stdout(void*, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  if (done > 0) {
    // Judged by what really went out: if 6 of 10 bytes were written, byte 5 decides.
    g_line_ended = bytes[done - 1] == '\n';
    std::lock_guard lock(g_copy_mutex);
    if (g_copy) g_copy(std::string_view(bytes, done));
  }
  return done == 0 && size > 0 ? -1 : ssize_t(done);
}
#endif

}  // namespace

void set_program_name(std::string name) {
  std::lock_guard lock(g_name_mutex);
  g_name = std::move(name);
}

const std::string& program_name() {
  std::lock_guard lock(g_name_mutex);
  if (g_name.empty()) g_name = executable_name();
  return g_name;
}

bool one_terminal() {
  struct stat out {}, err {};
  return ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1 && ::fstat(STDOUT_FILENO, &out) == 0 &&
         ::fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

void end_open_line() {
  std::fflush(stdout);
  // The exchange lets only one of several threads add the line end.
  if (g_line_ended.exchange(true) || !one_terminal()) return;
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void say(const char* format, ...) {
  static std::mutex mutex;
  char text[4096];
  va_list args;
  va_start(args, format);
  // Text past 4095 bytes is cut off.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const std::string& name = program_name();
  std::lock_guard lock(mutex);
  end_open_line();
  std::fprintf(stderr, "%s: %s\n", name.c_str(), text);
  std::fflush(stderr);
}

void watch_stdout() {
#ifdef __GLIBC__
  static bool watching = false;
  if (watching) return;
  cookie_io_functions_t io{};
  io.write = &write_stdout;
  std::FILE* watched = fopencookie(nullptr, "w", io);
  if (!watched) return;  // then standard output stays as it is
  // Bytes still buffered in the old stream must go out before the new one writes.
  std::fflush(stdout);
  setvbuf(watched, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
  // glibc lets the stream `stdout` names be replaced. The original stays open (its descriptor
  // is the one written to) and is never used again.
  stdout = watched;
  watching = true;
#endif
}

void copy_stdout(std::function<void(std::string_view)> copy) {
  // Earlier bytes go to the previous copy function. Flushing under the lock would deadlock, as
  // write_stdout takes the same mutex.
  std::fflush(stdout);
  std::lock_guard lock(g_copy_mutex);
  g_copy = std::move(copy);
}

}  // namespace pc
