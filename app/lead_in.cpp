// The replay up to a line of the show.
#include "app/lead_in.h"

#include "host/sound_stream.h"
#include "pc/machine.h"

namespace app {

MachineRun::Setup lead_in_setup(std::vector<host::SoundSink*> sinks, std::vector<std::pair<std::int64_t, int>> keys,
                                std::vector<std::pair<std::int64_t, int>> replayed_keys,
                                std::function<void()> after_load) {
  MachineRun::Setup setup;
  setup.time = pc::TimeKind::virtual_time;
  setup.sound.real_time = false;
  setup.sound.device_allowed = true;
  setup.sound.sinks = std::move(sinks);
  setup.sound.lead_in = true;
  setup.keys = std::move(keys);
  setup.replayed_keys = std::move(replayed_keys);
  setup.after_load = std::move(after_load);
  return setup;
}

void LeadIn::at_frame(std::int64_t frame) {
  if (!leading_) return;
  host::audio::advance_to(pc::frame_start_ns(frame));
  // The frame shown at the start is the first one live.
  if (pc::frame_start_ns(frame + 1) > start_ns_) {
    leading_ = false;
    arrived_();
  }
}

}  // namespace app
