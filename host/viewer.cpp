#include "host/viewer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "host/audio.h"
#include "host/png.h"
#include "pc/machine.h"

namespace host {

bool Viewer::pump() {
  if (!window_.pump_events()) return false;
  act();
  while (paused_ && !real_time_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!window_.pump_events()) return false;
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
    std::string path, error;
    if (write_numbered_png(std::filesystem::current_path().string(), window_.shown(), path, error)) {
      std::fprintf(stderr, "glimo: snapshot %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "glimo: %s\n", error.c_str());
    }
  }
}

}  // namespace host
