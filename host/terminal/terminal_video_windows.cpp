// The picture in the terminal is not drawn on Windows: its console shows neither the image
// protocols nor, fast enough, the cells of colour the picture would take.
#include "host/terminal/terminal_video.h"

namespace host {

struct TerminalVideo::Chafa {};

std::string TerminalVideo::missing() {
  return "no picture in the terminal (--video=terminal): a window or none";
}

std::unique_ptr<TerminalVideo> TerminalVideo::open(int, char**, std::string& error) {
  error = "this build draws none there: --video=window or --video=none";
  return nullptr;
}

TerminalVideo::TerminalVideo(int fd) : fd_(fd) {}
TerminalVideo::~TerminalVideo() = default;
bool TerminalVideo::due() const { return false; }
void TerminalVideo::present(const pc::vga::Frame&) {}
void TerminalVideo::refresh() {}
void TerminalVideo::close() {}
void TerminalVideo::set_signs(std::vector<Sign>) {}
void TerminalVideo::restore_from_signal() {}

}  // namespace host
