// A run that a host steps one frame at a time, as a frontend that pulls its frames does: each
// step advances the machine by one frame period and gives that frame to the frame sinks and
// that period's sound. The program runs on a thread of its own in virtual time and stops at
// every frame boundary until the host asks for the next one; the two threads hand over
// strictly, never both running, so a stepped run is one flow and as repeatable as any virtual
// run: the same steps and keys give the frames and samples of frame_probe or --fast --wav.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/lead_in.h"
#include "app/machine_run.h"
#include "app/session.h"
#include "host/sink.h"

namespace app {

class SteppedRun {
 public:
  struct Start {
    const Program* program = nullptr;
    // The program's arguments after its name.
    std::vector<std::string> args;
    // The machine's setup (its time is made virtual): the sound sinks get the whole stream from
    // time 0, the keys are the ones that came before (a replay's).
    MachineRun::Setup setup;
    // From the program's load (-1), or from this frame, up to which the run replays in virtual
    // time before the constructor returns, unseen and unheard: its frame is the first the
    // frame sinks get, and the first step goes on from there.
    std::int64_t from_frame = -1;
  };

  // Loads the program; `frames` get every frame the run shows, until the destructor returns.
  SteppedRun(Start start, std::vector<host::FrameSink*> frames = {});
  // Ends the program where it stands.
  ~SteppedRun();
  SteppedRun(const SteppedRun&) = delete;
  SteppedRun& operator=(const SteppedRun&) = delete;

  // Runs the machine to its next frame boundary: the frame sinks have its frame and sound()
  // the samples since the boundary before. False when the program ended on the way (sound()
  // then has the samples up to its end) or had ended already (no sound).
  bool step();
  // A key that arrives at the boundary where the run stands (before the first step: at 0).
  void press(int key);

  // The frame the run stands at (-1 before the first step of a run from the load).
  std::int64_t frame() const { return frame_; }
  bool ended() const { return ended_; }
  int exit_code() const { return code_; }
  // The last step's samples, interleaved, sound_channels() a frame at sound_rate(); both 0
  // until the program has opened the sound card.
  const std::vector<std::int16_t>& sound() const { return sound_; }
  int sound_rate() const { return rate_hz_; }
  int sound_channels() const { return channels_; }
  // Every key of the run with the time it arrived: the replay's and the ones pressed since.
  const std::vector<std::pair<std::int64_t, int>>& keys() const { return keys_; }

 private:
  class Gate;
  class Boundary;
  class Sound;

  // The host gives the machine its turn and waits for it to stop at a boundary or end.
  void run_machine();
  // The machine, at a boundary: the host's turn until it asks again.
  void hand_over(std::int64_t frame);

  const Program& program_;
  std::vector<std::string> args_;
  std::vector<std::pair<std::int64_t, int>> keys_;
  std::unique_ptr<Sound> sound_sink_;
  std::unique_ptr<MachineRun> run_;
  std::unique_ptr<LeadIn> lead_;
  std::vector<std::unique_ptr<Gate>> gates_;
  std::unique_ptr<Boundary> boundary_;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable turn_;
  bool machine_turn_ = false;
  bool stopping_ = false;

  std::int64_t frame_ = -1;
  bool ended_ = false;
  int code_ = 0;
  std::vector<std::int16_t> sound_;
  int rate_hz_ = 0;
  int channels_ = 0;
};

}  // namespace app
