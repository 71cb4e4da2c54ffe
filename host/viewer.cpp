/*
 * Carries out the viewer's keys after each round of window events. Seeks add up in `seek_` until
 * the session takes them, while pause and snapshot take effect at once. Paused in virtual time,
 * `pump` sleeps on window events and its caller stands still until the pause ends or the window
 * closes; in real time it returns and the held clock does the pausing.
 */
#include "host/viewer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/png.h"
#include "pc/machine.h"

namespace host {

bool Viewer::pump(bool wait) {
  if (!window_.pump_events(wait)) return false;
  act();
  while (paused_ && !real_time_) {
    if (!window_.pump_events(true)) return false;
    act();
  }
  return true;
}

void Viewer::end_pause() {
  if (!paused_) return;
  paused_ = false;
  window_.show_paused(false);
}

void Viewer::act() {
  for (const ViewerAction action : window_.take_actions()) {
    if (action == ViewerAction::next_line || action == ViewerAction::previous_line) {
      seek_ += action == ViewerAction::next_line ? 1 : -1;
      continue;
    }
    if (action == ViewerAction::pause) {
      paused_ = !paused_;
      if (real_time_) pc::hold_clock(paused_);
      window_.show_paused(paused_);
      std::fprintf(stderr, paused_ ? "glimo: paused (P or Pause goes on)\n" : "glimo: going on\n");
      continue;
    }
    // Whatever is neither a seek nor pause ends here as a snapshot, written to the process's
    // current directory.
    std::string path, error;
    std::vector<std::uint32_t> picture(std::size_t(pc::vga::kWidth) * pc::vga::kHeight);
    window_.shown().to_rgb(picture.data());
    if (write_numbered_png(std::filesystem::current_path().string(), picture.data(), path, error)) {
      std::fprintf(stderr, "glimo: snapshot %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "glimo: %s\n", error.c_str());
    }
  }
}

}  // namespace host
