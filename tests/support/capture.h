// What a piece of the test's own process writes to its standard output or error.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace testing_support {

// Everything `body` writes to the file descriptor `fd` (standard output or error).
inline std::string capture_fd(int fd, const std::function<void()>& body) {
  std::FILE* stream = fd == 2 ? stderr : stdout;
  std::fflush(stream);
  std::FILE* tmp = std::tmpfile();
  const int saved = ::dup(fd);
  ::dup2(::fileno(tmp), fd);
  try {
    body();
  } catch (...) {
    std::fflush(stream);
    ::dup2(saved, fd);
    ::close(saved);
    std::fclose(tmp);
    throw;
  }
  std::fflush(stream);
  ::dup2(saved, fd);
  ::close(saved);
  std::string out;
  std::rewind(tmp);
  for (int c; (c = std::fgetc(tmp)) != EOF;) out.push_back(char(c));
  std::fclose(tmp);
  return out;
}

inline std::string capture_stdout(const std::function<void()>& body) { return capture_fd(1, body); }
inline std::string capture_stderr(const std::function<void()>& body) { return capture_fd(2, body); }

}  // namespace testing_support
