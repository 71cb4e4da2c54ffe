/*
 * Carries out the viewer's actions on state that lasts between calls: the pause flag, the seek
 * count, the help text and the sound level. pump() feeds act() the window's actions and then hands
 * the window the current signs, so a change shows in the same pass. Messages go two ways: pass()
 * gives a passing sign, say() writes to the console unless the run is quiet.
 */
#include "app/viewer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/sound_stream.h"
#include "pc/machine.h"
#include "pc/console.h"

namespace app {

using namespace host;

void Viewer::act(const std::vector<ViewerAction>& actions, const pc::vga::Frame& shown) {
  // A run without a sound device says so in its first sign, once the picture is up.
  if (!no_device_told_ && shown.graphics) {
    // The flag is set only once a reason comes back, so each call with a graphics picture asks
    // again until then.
    if (const std::string why = audio::no_device(); !why.empty()) {
      no_device_told_ = true;
      pass("no sound device: going on without sound");
    }
  }
  for (const ViewerAction action : actions) {
    switch (action) {
      case ViewerAction::next_line:
      case ViewerAction::previous_line:
        // Presses add up until take_seek() empties the count: two forward and one back leave 1.
        seek_ += action == ViewerAction::next_line ? 1 : -1;
        break;
      case ViewerAction::pause:
        set_paused(!paused_);
        say(paused_ ? "paused (P or Pause goes on)" : "going on");
        break;
      case ViewerAction::help:
        // The text doubles as the toggle's state: empty means hidden.
        help_ = help_.empty() ? viewer_help_sign(surface_, other_keys_) : std::string();
        signs_.set_help(help_);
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
        std::string said, error;
        // An empty std::function throws when called, so it is tested first.
        if (snapshot_ && snapshot_(shown, said, error)) {
          say("snapshot " + said);
          pass("snapshot " + std::filesystem::path(said).filename().string());
        } else {
          say(error);
          pass("no snapshot: " + error);
        }
        break;
      }
      case ViewerAction::fullscreen:
        break;  // the window's
    }
  }
}

void Viewer::tell(std::string text) { pass(std::move(text)); }

void Viewer::pass(std::string text) {
  // This must come before the move below, which gives the text away.
  if (told_) told_(text);
  signs_.pass(std::move(text), Clock::now());
}

void Viewer::say(const std::string& text) const {
  if (!quiet_) pc::say("%s", text.c_str());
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
  pass(said);
}

}  // namespace app
