// Helpers for the sound tests: a scratch directory, WAV reading, standard output capture and
// running the program itself.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "glimo-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Wav {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::vector<std::int16_t> samples;  // interleaved
  std::size_t frames() const { return channels ? samples.size() / std::size_t(channels) : 0; }
};

// A 44-byte-header PCM WAV as host::WavFile writes it.
inline Wav read_wav(const std::string& path) {
  const std::vector<std::uint8_t> b = read_bytes(path);
  Wav w;
  if (b.size() < 44) return w;
  auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + std::size_t(i)];
    return v;
  };
  w.channels = int(le(22, 2));
  w.rate = int(le(24, 4));
  w.bits = int(le(34, 2));
  const std::size_t data = le(40, 4);
  for (std::size_t i = 44; i + 1 < b.size() && i < 44 + data; i += 2) w.samples.push_back(std::int16_t(le(i, 2)));
  return w;
}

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

struct RunResult {
  int code = -1;
  std::string out, err;
};

// Runs a shell command line with stdin from /dev/null; its exit code and both outputs.
inline RunResult run_command(const std::string& command, const ScratchDir& dir) {
  const std::string out = dir.file("run.out"), err = dir.file("run.err");
  const int status = std::system((command + " </dev/null >'" + out + "' 2>'" + err + "'").c_str());
  RunResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const auto o = read_bytes(out), e = read_bytes(err);
  r.out.assign(o.begin(), o.end());
  r.err.assign(e.begin(), e.end());
  return r;
}

}  // namespace testing_support
