// Standard output copied to the window's text screen, on glibc: the stream `stdout` names is
// swapped for one of fopencookie's whose writes go to the descriptor and to the screen alike.
#include <unistd.h>

#include <cerrno>

#include "host/sdl/text_screen.h"

namespace host {

struct StdoutCopy::Copy {
  TextScreen& screen;
  std::function<void()> written;
  std::FILE* original = nullptr;
  std::FILE* stream = nullptr;

  static ssize_t write(void* self, const char* bytes, std::size_t size) {
    auto* c = static_cast<Copy*>(self);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += std::size_t(n);
    }
    c->screen.put(std::string_view(bytes, done));
    if (c->written) c->written();
    return done == 0 && size > 0 ? -1 : ssize_t(done);
  }
};

StdoutCopy::StdoutCopy(TextScreen& screen, std::function<void()> written) {
  auto copy = std::make_unique<Copy>(Copy{screen, std::move(written)});
  // glibc lets the stream `stdout` names be replaced; the window's target is built only for it.
  cookie_io_functions_t io{};
  io.write = &Copy::write;
  std::FILE* stream = fopencookie(copy.get(), "w", io);
  if (!stream) return;  // then standard output stays as it is
  std::fflush(stdout);
  setvbuf(stream, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
  copy->original = stdout;
  copy->stream = stream;
  stdout = stream;
  copy_ = std::move(copy);
}

StdoutCopy::~StdoutCopy() {
  if (!copy_) return;
  std::fflush(copy_->stream);
  stdout = copy_->original;
  std::fclose(copy_->stream);
}

}  // namespace host
