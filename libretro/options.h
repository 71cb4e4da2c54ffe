// The core's options, as the frontend lists them in its menu, and what they are set to.
#pragma once

#include <libretro-common/libretro.h>

#include <span>
#include <string>

#include "modkit/modkit.h"

namespace libretro {

struct Choices {
  int program = 0;        // of the core's programs
  bool speaker = false;   // the PC speaker chosen at the device menu, not the sound card
  int mix_hz = 6000;      // the card's mix rate
  modkit::Interpolation interpolation = modkit::Interpolation::nearest;
  int separation = modkit::kDefaultStereoSeparation;
  int start_s = 0;        // where a loaded program starts, in seconds of its clock
  bool signs = true;      // the line sought and the pause said as the frontend's messages

  // What the machine's run is made of: a change of any of these runs it again.
  bool same_run(const Choices& o) const {
    return program == o.program && speaker == o.speaker && mix_hz == o.mix_hz &&
           interpolation == o.interpolation && separation == o.separation;
  }
};

// Tells the frontend the options; `programs` names the core's programs ("show", "gallery") and
// their labels, in turn.
void declare_options(retro_environment_t environment, std::span<const std::pair<const char*, const char*>> programs);
// The options as the frontend has them now.
Choices read_choices(retro_environment_t environment, std::span<const std::pair<const char*, const char*>> programs);

}  // namespace libretro
