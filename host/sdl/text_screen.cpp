/*
 * Keeps the tail of standard output as lines of text while still writing it to descriptor 1.
 * Flushing the replaced stdout calls StdoutCopy::write, which feeds TextScreen::put and then the
 * callback. A mutex guards the lines and the column.
 */
#include "host/sdl/text_screen.h"

#include <unistd.h>

#include <cerrno>

namespace host {

void TextScreen::put(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  for (const char c : bytes) {
    if (c == '\n') {
      lines_.emplace_back();
      column_ = 0;
    } else if (c == '\r') {
      column_ = 0;
    } else {
      // The wrap waits for the next printed character: 80 characters and then LF start one new
      // line, not two.
      if (column_ == kColumns) {
        lines_.emplace_back();
        column_ = 0;
      }
      std::string& line = lines_.back();
      // After CR the old text stays and is overwritten: "abc\rX" shows "Xbc".
      if (line.size() <= column_) line.resize(column_ + 1, ' ');
      line[column_++] = c;
    }
  }
  if (lines_.size() > kRows) lines_.erase(lines_.begin(), lines_.end() - std::ptrdiff_t(kRows));
}

void TextScreen::clear() {
  std::lock_guard lock(mutex_);
  // One empty line must remain, because put() writes to lines_.back().
  lines_.assign(1, std::string());
  column_ = 0;
}

std::vector<std::string> TextScreen::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

StdoutCopy::StdoutCopy(TextScreen& screen, std::function<void()> written)
    : screen_(screen), written_(std::move(written)) {
  // glibc lets the stream `stdout` names be replaced; the window's target is built only for it.
  cookie_io_functions_t io{};
  io.write = &StdoutCopy::write;
  std::FILE* copy = fopencookie(this, "w", io);
  if (!copy) return;  // then standard output stays as it is
  // Text already buffered goes out before anything written through the copy.
  std::fflush(stdout);
  setvbuf(copy, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
  original_ = stdout;
  copy_ = copy;
  stdout = copy_;
}

StdoutCopy::~StdoutCopy() {
  if (!copy_) return;
  std::fflush(copy_);
  stdout = original_;
  std::fclose(copy_);
}

ssize_t StdoutCopy::write(void* self, const char* bytes, std::size_t size) {
  auto* s = static_cast<StdoutCopy*>(self);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  // Only bytes the descriptor took reach the screen.
  s->screen_.put(std::string_view(bytes, done));
  if (s->written_) s->written_();
  return done == 0 && size > 0 ? -1 : ssize_t(done);
}

}  // namespace host
