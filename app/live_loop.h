// The live run of a program, written once for every surface (the window, the terminal, the web
// page): the program runs live; a seek (Page Down / Page Up, or a start part way in) ends the
// run where it stands and runs the program again from a fresh load with the live keys that came
// so far, in virtual time up to the step sought (the lead-in), then live from there. A surface
// gives the setups of its runs, what it does around each, and the way it runs the program
// (on a thread of its own while it shows the frames, or on its only thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/lead_in.h"
#include "app/machine_run.h"
#include "app/program.h"

namespace app {

// Not an exit of the program: the live run ends for a seek.
inline constexpr int kExitSeek = -2;

class LiveLoop {
 public:
  using Keys = std::vector<std::pair<std::int64_t, int>>;

  struct Surface {
    // The machine's setup of a run from the program's start, live; and of a replay, given the
    // live keys of the runs before (a lead_in_setup).
    std::function<MachineRun::Setup()> live_setup;
    std::function<MachineRun::Setup(Keys replayed)> replay_setup;
    // Each run's frame sinks and whatever else the surface needs before the program starts;
    // `leading`: whether the run leads in to a moment first.
    std::function<void(MachineRun& run, bool leading)> begin;
    // On the program's thread, where a replay reaches the moment sought: the clock goes live
    // (real or paced), the sound is played from there.
    std::function<void()> arrived;
    // Runs the program to its end or to a seek; its exit code (kExitSeek for a seek).
    std::function<int(MachineRun& run)> run;
    // After a run that ended for a seek, before the next machine is made (the program's clock
    // stopped, the outputs that start afresh started afresh).
    std::function<void(std::int64_t sought)> seeking;
    // The viewer's sign for the moment a seek or the start goes to.
    std::function<void(const std::string& sign)> tell;
  };

  // `start_ns`: the moment the first run leads in to (0: none).
  LiveLoop(const Program& program, std::int64_t start_ns) : program_(program), start_ns_(start_ns) {}
  LiveLoop(const LiveLoop&) = delete;
  LiveLoop& operator=(const LiveLoop&) = delete;

  // Runs the program and its seeks; the exit code of the last run.
  int run(const Surface& surface);

  // Asks for a seek of `steps` steps of the program from the one shown (from the thread that
  // handles the viewer, or the program's own): the run ends where it stands. Nothing past the
  // last step, and one seek at a time.
  void seek(int steps);
  // Asks for a run from `at_ns` (a link's moment): the run ends where it stands.
  void seek_to(std::int64_t at_ns);

  // The moment the run leads in to, 0 for none.
  std::int64_t start_ns() const { return start_ns_; }
  // Whether the run is still on its way to the moment sought.
  bool leading() const { return lead_ && lead_->leading(); }

 private:
  const Program& program_;
  std::int64_t start_ns_;
  std::unique_ptr<LeadIn> lead_;
  std::atomic<std::int64_t> seek_to_{-1};
  Keys pressed_;  // the live keys of the runs before, at their times
};

}  // namespace app
