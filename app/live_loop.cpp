// The live run and its seeks.
#include "app/live_loop.h"

#include "pc/machine.h"

namespace app {

int LiveLoop::run(const Surface& s) {
  for (;;) {
    const bool leading = start_ns_ > 0;
    seek_to_ = -1;
    {
      MachineRun machine(leading ? s.replay_setup(pressed_) : s.live_setup());
      if (leading && s.tell) s.tell(step_sign(program_, start_ns_));
      s.begin(machine, leading);
      if (leading) {
        lead_ = std::make_unique<LeadIn>(start_ns_, s.arrived);
        machine.hook_frames([this](std::int64_t frame) { lead_->at_frame(frame); });
      } else {
        machine.hook_frames();
      }
      const int code = s.run(machine);
      if (code != kExitSeek) {
        lead_.reset();
        return code;
      }
      // The keys of this run join those of the runs before; one that no wait took while the
      // clock was virtual (on a replay's way in) counts at the moment the run went live.
      for (const auto& [at, key] : pc::live_keys()) pressed_.emplace_back(at < 0 ? start_ns_ : at, key);
    }
    lead_.reset();
    start_ns_ = seek_to_.load();
    if (s.seeking) s.seeking(start_ns_);
  }
}

void LiveLoop::seek(int steps) {
  if (steps == 0 || seek_to_.load() >= 0) return;
  const std::int64_t to = seek_target(program_, leading() ? start_ns_ : pc::now_ns(), steps);
  if (to < 0) return;
  seek_to(to);
}

void LiveLoop::seek_to(std::int64_t at_ns) {
  std::int64_t none = -1;
  if (!seek_to_.compare_exchange_strong(none, at_ns)) return;
  pc::request_exit(kExitSeek);
}

}  // namespace app
