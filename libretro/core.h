// The show (or another program on the drawing library) as a libretro core: a front end of the
// one run like the program and the page. Each retro_run steps the run by one frame of the
// modelled VGA's own timing and hands the frontend that frame (320 x 480, shown at 4:3) and
// exactly that frame's samples at the mix rate. Keys of the frontend's keyboard and pad reach
// the show as the PC keyboard gives them, or act as the viewer's (pause, next and previous
// line). A save state is the frame the run stands at and the keys so far: loading one replays
// the program up to there, as a seek does.
#pragma once

#include <libretro-common/libretro.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/session.h"
#include "app/stepped_run.h"
#include "host/sink.h"
#include "libretro/options.h"
#include "libretro/state.h"

namespace libretro {

struct CoreProgram {
  const app::Program* program;
  const char* key;    // its value of the program option
  const char* label;
  bool plays_tune;    // takes a tune (the content): the device and the mix rate are its
};

struct Callbacks {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video = nullptr;
  retro_audio_sample_batch_t audio = nullptr;
  retro_input_poll_t input_poll = nullptr;
  retro_input_state_t input_state = nullptr;
};

class Core {
 public:
  // `core_dir`: the folder the core was loaded from, where its data files are looked for first;
  // `callbacks` stay where they are for the life of the core.
  Core(std::vector<CoreProgram> programs, std::string core_dir, const Callbacks& callbacks);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // The option table, for retro_set_environment.
  static void declare_options(retro_environment_t environment, const std::vector<CoreProgram>& programs);

  // The content: a tune (nullptr: the program's default, found beside the core, in the
  // frontend's system folder or where the program looks). False, said in the log, when the
  // program cannot start.
  bool load(const char* tune_path);
  void unload();
  void av_info(retro_system_av_info& info) const;
  void run();
  void reset();

  std::size_t state_size() const { return libretro::state_size(); }
  bool save(void* data, std::size_t size) const;
  bool restore(const void* data, std::size_t size);

  // From the frontend's keyboard callback.
  void key(bool down, unsigned keycode, std::uint16_t modifiers);

 private:
  class Picture;

  const CoreProgram& program() const { return programs_[std::size_t(choices_.program)]; }
  int sound_rate() const;
  void log(retro_log_level level, const std::string& text) const;
  void say(const std::string& text) const;
  std::string find_data_file(const std::string& name, std::size_t max_len);
  std::string short_name(const std::string& path, std::size_t max_len);

  // A new run of the program standing at `from_frame` (-1: just loaded), with the keys so far.
  void start_run(std::int64_t from_frame);
  // The program from where it starts (the start option), its first frame ready to show.
  void begin();
  void take_sound(bool ended);
  void apply(const Choices& choices);
  void seek(int steps);

  std::vector<CoreProgram> programs_;
  std::string core_dir_;
  std::string system_dir_;
  const Callbacks& cb_;  // the frontend may set them anew at any time
  retro_log_printf_t log_ = nullptr;

  Choices choices_;
  std::string tune_path_;  // the content, or empty
  std::map<std::string, std::string> short_names_;
  std::vector<int> open_files_;

  std::unique_ptr<Picture> picture_;
  std::unique_ptr<app::SteppedRun> run_;
  std::vector<std::pair<std::int64_t, int>> pressed_;  // the keys the user gave, with their times
  std::int64_t shown_ = -1;                            // the frame the frontend has last been given
  std::int64_t heard_ = 0;  // sample frames of the stream the frontend has been given
  std::vector<std::int16_t> audio_;                    // stereo, for the next retro_run
  bool paused_ = false;
  bool shut_down_ = false;
  unsigned pad_ = 0;  // the pad's buttons held at the last retro_run

  std::mutex typed_mutex_;
  std::vector<std::pair<unsigned, std::uint16_t>> typed_;  // keycode, modifiers
};

}  // namespace libretro
