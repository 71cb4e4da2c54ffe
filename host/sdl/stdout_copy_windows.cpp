// Standard output copied to the window's text screen, on Windows: its descriptor is moved onto
// a pipe, and a thread passes what comes through to the real standard output and to the screen.
#include <fcntl.h>
#include <io.h>

#include <thread>

#include "host/sdl/text_screen.h"

namespace host {

struct StdoutCopy::Copy {
  TextScreen& screen;
  std::function<void()> written;
  int original = -1;  // the descriptor standard output had
  int from = -1;      // the pipe's read end
  std::thread reader;

  void read() {
    char bytes[512];
    for (;;) {
      const int n = ::_read(from, bytes, sizeof bytes);
      if (n <= 0) break;  // the write end closed: the copy is over
      for (int done = 0; done < n;) {
        const int w = ::_write(original, bytes + done, unsigned(n - done));
        if (w <= 0) break;
        done += w;
      }
      screen.put(std::string_view(bytes, std::size_t(n)));
      if (written) written();
    }
  }
};

StdoutCopy::StdoutCopy(TextScreen& screen, std::function<void()> written) {
  auto copy = std::make_unique<Copy>(Copy{screen, std::move(written)});
  int ends[2];
  if (::_pipe(ends, 4096, _O_BINARY | _O_NOINHERIT) != 0) return;  // standard output stays as it is
  std::fflush(stdout);
  copy->original = ::_dup(1);
  if (copy->original < 0 || ::_dup2(ends[1], 1) != 0) {
    ::_close(ends[0]);
    ::_close(ends[1]);
    if (copy->original >= 0) ::_close(copy->original);
    return;
  }
  ::_close(ends[1]);
  copy->from = ends[0];
  // Windows' C library buffers a line-buffered stream whole: each write goes through at once.
  setvbuf(stdout, nullptr, _IONBF, 0);
  try {
    copy->reader = std::thread([c = copy.get()] { c->read(); });
  } catch (...) {
    ::_dup2(copy->original, 1);
    ::_close(copy->original);
    ::_close(copy->from);
    throw;
  }
  copy_ = std::move(copy);
}

StdoutCopy::~StdoutCopy() {
  if (!copy_) return;
  std::fflush(stdout);
  ::_dup2(copy_->original, 1);  // the pipe's last write end goes: the reader sees its end
  copy_->reader.join();
  ::_close(copy_->original);
  ::_close(copy_->from);
}

}  // namespace host
