// A live run that starts part way into the show (--start, or a seek to another line): the
// program from a fresh load in virtual time, its sound rendered to the sound files but not
// played, up to the frame shown at the start; from there it goes on live. The live outputs (the
// window, the terminal's picture) see no frame of the replay.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/machine_run.h"
#include "host/sink.h"

namespace app {

// The machine's setup for a replay: virtual time, the sound stream rendered from time 0 into
// `sinks`, the scripted keys and the live keys of the runs before, at their times.
MachineRun::Setup lead_in_setup(std::vector<host::SoundSink*> sinks, std::vector<std::pair<std::int64_t, int>> keys,
                                std::vector<std::pair<std::int64_t, int>> replayed_keys,
                                std::function<void()> after_load = {});

class LeadIn {
 public:
  // `arrived`: called on the show's thread at the frame shown at `start_ns`, where the replay
  // ends (for a live run: the clock made real, the sound played from there).
  LeadIn(std::int64_t start_ns, std::function<void()> arrived) : start_ns_(start_ns), arrived_(std::move(arrived)) {}

  LeadIn(const LeadIn&) = delete;
  LeadIn& operator=(const LeadIn&) = delete;

  bool leading() const { return leading_; }
  // For MachineRun::hook_frames: at each frame boundary of the replay.
  void at_frame(std::int64_t frame);

 private:
  std::int64_t start_ns_;
  std::function<void()> arrived_;
  std::atomic<bool> leading_{true};  // read by the thread that shows the frames
};

}  // namespace app
