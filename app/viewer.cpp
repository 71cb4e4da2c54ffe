#include "app/viewer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/files/png.h"
#include "host/sdl/window.h"
#include "host/sound_stream.h"
#include "pc/machine.h"

namespace app {

using namespace host;

void Viewer::act(const std::vector<ViewerAction>& actions, const pc::vga::Frame& shown) {
  // A run without a sound device says so in its first sign, once the picture is up.
  if (!no_device_told_ && shown.graphics) {
    if (const std::string why = audio::no_device(); !why.empty()) {
      no_device_told_ = true;
      signs_.pass("no sound device: going on without sound", Clock::now());
    }
  }
  for (const ViewerAction action : actions) {
    switch (action) {
      case ViewerAction::next_line:
      case ViewerAction::previous_line:
        seek_ += action == ViewerAction::next_line ? 1 : -1;
        break;
      case ViewerAction::pause:
        set_paused(!paused_);
        say(paused_ ? "paused (P or Pause goes on)" : "going on");
        break;
      case ViewerAction::help:
        signs_.set_help(signs_.help_shown() ? std::string() : "Keys\n\n" + viewer_help(surface_) +
                                                                "\nAny other key ends the show at the next stage.");
        break;
      case ViewerAction::quieter:
        level_.quieter();
        level_changed();
        break;
      case ViewerAction::louder:
        level_.louder();
        level_changed();
        break;
      case ViewerAction::mute:
        level_.toggle_mute();
        level_changed();
        break;
      case ViewerAction::snapshot: {
        std::string path, error;
        if (write_numbered_png(std::filesystem::current_path().string(), shown, path, error)) {
          say("snapshot " + path);
          signs_.pass("snapshot " + std::filesystem::path(path).filename().string(), Clock::now());
        } else {
          say(error);
          signs_.pass("no snapshot: " + error, Clock::now());
        }
        break;
      }
      case ViewerAction::fullscreen:
        break;  // the window's
    }
  }
}

bool Viewer::pump(Window& window, bool wait) {
  for (;;) {
    if (!window.pump_events(wait, next_change())) return false;
    act(window.take_actions(), window.shown());
    window.set_signs(signs());
    if (!paused_ || real_time_) return true;
    wait = true;
  }
}

void Viewer::tell(std::string text) { signs_.pass(std::move(text), Clock::now()); }

void Viewer::say(const std::string& text) const {
  if (!quiet_) std::fprintf(stderr, "glimo: %s\n", text.c_str());
}

void Viewer::end_pause() {
  if (paused_) set_paused(false);
}

void Viewer::set_paused(bool paused) {
  paused_ = paused;
  if (real_time_) pc::hold_clock(paused_);
  signs_.set_paused(paused_);
}

void Viewer::level_changed() {
  audio::set_device_level(level_.gain());
  const std::string said = level_.sign();
  say(said);
  signs_.pass(said, Clock::now());
}

}  // namespace app
