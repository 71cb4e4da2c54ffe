// The machine's side of one run, written once for every way a program is run (the program in
// real, virtual or paced time, the web page, the frame probe, the benchmarks): a fresh program
// load with the sound card and the data files wired, the sound output, the frame hook feeding
// the run's outputs, the program's main and its exit code. What a run shows or records is a
// list of frame sinks and a list of sound sinks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_sinks.h"
#include "app/program.h"
#include "host/sound_stream.h"
#include "pc/data_files.h"
#include "pc/machine.h"

namespace app {

// A program ended for waiting on a key that nothing could send (EX_NOINPUT).
inline constexpr int kExitNoKey = 66;

class MachineRun {
 public:
  struct Setup {
    pc::TimeKind time = pc::TimeKind::virtual_time;
    host::audio::Config sound;
    // Keys that arrive at a time of the show (a space for --key-at), and the live keys of the
    // runs before a seek, at their times: the program's waits for a key take these as they took
    // them then (the device menu's answer above all).
    std::vector<std::pair<std::int64_t, int>> keys;
    std::vector<std::pair<std::int64_t, int>> replayed_keys;
    // Settings the load resets that the caller gives again after it (the kit's mixing).
    std::function<void()> after_load;
    // Where the run ends on the machine's clock (--end; negative: where the program ends).
    std::int64_t end_ns = -1;
    // The program's own data folders (Program::data_dirs), searched before glimo's.
    std::vector<std::string> data_dirs;
    // Where the program's data files are found (empty: host::find_data_file with data_dirs).
    pc::DataFileResolver data_files;
  };

  // Loads the program afresh: nothing of an earlier run (its card, its device, its hooks) is left.
  explicit MachineRun(const Setup& setup);
  // Hooks cleared and the sound output shut down; the outputs are their owners' to finish.
  ~MachineRun();
  MachineRun(const MachineRun&) = delete;
  MachineRun& operator=(const MachineRun&) = delete;

  // The frame sinks, fed at every frame boundary once the hook is installed.
  FrameSinks& frames() { return frames_; }
  // Installs the frame hook: the sound rendered up to the frame (in virtual time; a lead-in
  // renders its own in `before`), `before` (work of the caller's at the boundary), then the frame sinks. Without
  // any of them no hook is installed, so the run pays nothing per frame.
  void hook_frames(std::function<void(std::int64_t frame)> before = {});

  // Runs the program's main with `argv` (argv[0] its name); its exit code: 0 at the run's end
  // (end_ns), kExitNoKey for a wait for a key that nothing can send, 70 for an error inside it
  // (a main that returned included), 71 for a thread the system refused, each but the end said
  // on standard error.
  int main(const Program& program, std::vector<char*> argv);

 private:
  bool render_sound_;
  FrameSinks frames_;
};

}  // namespace app
