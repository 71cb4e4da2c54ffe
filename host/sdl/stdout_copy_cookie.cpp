// Standard output copied to the window's text screen, on glibc: the console's watch of standard
// output (a stream of fopencookie's in stdout's place) hands the screen every byte it writes.
#include "host/sdl/text_screen.h"
#include "pc/console.h"

namespace host {

struct StdoutCopy::Copy {};

StdoutCopy::StdoutCopy(TextScreen& screen, std::function<void()> written) {
  pc::watch_stdout();
  pc::copy_stdout([&screen, written = std::move(written)](std::string_view bytes) {
    screen.put(bytes);
    if (written) written();
  });
  copy_ = std::make_unique<Copy>();
}

StdoutCopy::~StdoutCopy() {
  if (copy_) pc::copy_stdout(nullptr);
}

}  // namespace host
