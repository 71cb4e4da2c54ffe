#include "libretro/core.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/program.h"
#include "host/dos_keys.h"
#include "host/files/paths.h"
#include "host/viewer_key_table.h"
#include "libretro/keycodes.h"
#include "modkit/modkit.h"
#include "modkit/speaker.h"
#include "pc/frame.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/sound.h"

namespace libretro {

namespace {

constexpr std::size_t kTuneChars = 40;  // the longest tune name the show takes
constexpr int kMenuSpeaker = 'a';       // the PC speaker's letter at the device menu

// The pad: a button for the show, the viewer's pause and seeks.
constexpr unsigned kShowButtons[] = {RETRO_DEVICE_ID_JOYPAD_A, RETRO_DEVICE_ID_JOYPAD_B, RETRO_DEVICE_ID_JOYPAD_X,
                                     RETRO_DEVICE_ID_JOYPAD_Y};
// What a button gives the show: a space, as a key given on the command line.
constexpr int kButtonKey = ' ';

double frames_per_second() { return 1e9 * double(pc::kFrameNsDen) / double(pc::kFrameNsNum); }

}  // namespace

// The frame the run shows, as the frontend takes it: 0x00RRGGBB, 320 a line.
class Core::Picture final : public host::FrameSink {
 public:
  bool wants(std::int64_t) const override { return true; }
  void frame(std::int64_t, const pc::vga::Frame& frame, bool changed) override {
    if (changed) frame.to_rgb(pixels.data());
  }
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(std::size_t(pc::vga::kWidth) * pc::vga::kHeight);
};

Core::Core(std::vector<CoreProgram> programs, std::string core_dir, const Callbacks& callbacks)
    : programs_(std::move(programs)), core_dir_(std::move(core_dir)), cb_(callbacks),
      picture_(std::make_unique<Picture>()) {
  retro_log_callback logging{};
  if (cb_.environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging)) log_ = logging.log;
  const char* system = nullptr;
  if (cb_.environment(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &system) && system) system_dir_ = system;
}

Core::~Core() { unload(); }

void Core::declare_options(retro_environment_t environment, const std::vector<CoreProgram>& programs) {
  std::vector<std::pair<const char*, const char*>> names;
  for (const CoreProgram& p : programs) names.emplace_back(p.key, p.label);
  libretro::declare_options(environment, names);
}

void Core::log(retro_log_level level, const std::string& text) const {
  if (log_) {
    log_(level, "[glimo] %s\n", text.c_str());
  } else {
    std::fprintf(stderr, "glimo: %s\n", text.c_str());
  }
}

void Core::say(const std::string& text) const {
  if (!choices_.signs || text.empty()) return;
  const retro_message message{text.c_str(), unsigned(2 * frames_per_second())};
  cb_.environment(RETRO_ENVIRONMENT_SET_MESSAGE, const_cast<retro_message*>(&message));
}

int Core::sound_rate() const {
  return program().plays_tune && choices_.speaker ? modkit::Speaker::kOutputHz : choices_.mix_hz;
}

// A name the show can take for a file: the path itself when it is short enough, else a
// descriptor of the core's, open until the content is unloaded.
std::string Core::short_name(const std::string& path, std::size_t max_len) {
  if (path.size() <= max_len) return path;
  if (auto it = short_names_.find(path); it != short_names_.end()) return it->second;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  open_files_.push_back(fd);
  std::string name = "/proc/self/fd/" + std::to_string(fd);
  if (name.size() > max_len) return {};
  return short_names_[path] = name;
}

// The content in place of the program's default tune; then beside the core, in the frontend's
// system folder, and where the program itself looks.
std::string Core::find_data_file(const std::string& name, std::size_t max_len) {
  const app::Program& p = *program().program;
  if (!tune_path_.empty() && p.default_tune && name == p.default_tune) return short_name(tune_path_, max_len);
  for (const std::string& dir : {core_dir_, system_dir_}) {
    if (dir.empty()) continue;
    const std::filesystem::path file = std::filesystem::path(dir) / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return short_name(file.string(), max_len);
  }
  return host::find_data_file(name, max_len);
}

void Core::start_run(std::int64_t from_frame) {
  run_.reset();  // one machine: the old run ends before the new one loads
  app::SteppedRun::Start start;
  start.program = program().program;
  const bool speaker = program().plays_tune && choices_.speaker;
  if (program().plays_tune && !speaker) {
    start.args = {find_data_file(program().program->default_tune, kTuneChars), std::to_string(choices_.mix_hz)};
  }
  // The PC speaker is chosen at the device menu, which comes before any time passes.
  if (speaker) start.setup.keys.emplace_back(0, kMenuSpeaker);
  const std::int64_t until = from_frame >= 0 ? pc::frame_start_ns(from_frame) : 0;
  std::erase_if(pressed_, [&](const auto& k) { return k.first > until; });
  start.setup.keys.insert(start.setup.keys.end(), pressed_.begin(), pressed_.end());
  const Choices c = choices_;
  start.setup.after_load = [c] {
    modkit::set_interpolation(c.interpolation);
    modkit::set_stereo_separation(c.separation);
  };
  start.setup.data_files = [this](const std::string& name, std::size_t max_len) {
    return find_data_file(name, max_len);
  };
  start.from_frame = from_frame;
  run_ = std::make_unique<app::SteppedRun>(std::move(start), std::vector<host::FrameSink*>{picture_.get()});
  heard_ = pc::sound::frames_before(until, sound_rate());
  audio_.clear();
  shut_down_ = false;
}

void Core::begin() {
  pressed_.clear();
  paused_ = false;
  const std::int64_t start_ns = std::int64_t(choices_.start_s) * 1000000000;
  start_run(start_ns > 0 ? pc::frame_at(start_ns) : -1);
  // A run from the load stands at its first frame, so that a program that cannot start says
  // so before the frontend shows anything.
  if (run_->frame() < 0) {
    run_->step();
    take_sound(run_->ended());
  }
  shown_ = run_->frame() - 1;
}

bool Core::load(const char* tune_path) {
  tune_path_ = tune_path ? tune_path : "";
  choices_ = read_choices(cb_.environment, [&] {
    std::vector<std::pair<const char*, const char*>> names;
    for (const CoreProgram& p : programs_) names.emplace_back(p.key, p.label);
    return names;
  }());
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!cb_.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    log(RETRO_LOG_ERROR, "the frontend does not take 32-bit pictures (XRGB8888)");
    return false;
  }
  if (program().plays_tune && find_data_file(program().program->default_tune, kTuneChars).empty()) {
    log(RETRO_LOG_ERROR, std::string("no tune: load one as the content, or put ") + program().program->default_tune +
                             " beside the core or in the frontend's system folder");
    return false;
  }
  static const retro_input_descriptor kDescriptors[] = {
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "A key for the show"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "A key for the show"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_X, "A key for the show"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_Y, "A key for the show"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Pause and go on"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_L, "Previous line"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_R, "Next line"},
      {0, 0, 0, 0, nullptr},
  };
  cb_.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(kDescriptors));
  begin();
  if (run_->ended()) {
    log(RETRO_LOG_ERROR, std::string(program().program->name) + " ended as it started, with exit status " +
                             std::to_string(run_->exit_code()));
    unload();
    return false;
  }
  return true;
}

void Core::unload() {
  // What the last run's program held (the tune's player above all) is given back as a load
  // gives it back: the frontend may unload the core from the process next.
  if (run_) {
    run_.reset();
    pc::load_program();
  }
  for (const int fd : open_files_) ::close(fd);
  open_files_.clear();
  short_names_.clear();
}

void Core::av_info(retro_system_av_info& info) const {
  info.geometry.base_width = info.geometry.max_width = unsigned(pc::vga::kWidth);
  info.geometry.base_height = info.geometry.max_height = unsigned(pc::vga::kHeight);
  info.geometry.aspect_ratio = 4.0f / 3.0f;
  info.timing.fps = frames_per_second();
  info.timing.sample_rate = double(sound_rate());
}

// The samples of the step just made, stereo, from where the frontend's stream stands to the
// boundary (or the program's end). Where the program has opened no sound card yet, silence;
// the silence the stream then gives since time 0 is not given twice.
void Core::take_sound(bool ended) {
  const int rate = sound_rate();
  const std::int64_t end = pc::sound::frames_before(ended ? pc::now_ns() : pc::frame_start_ns(run_->frame()), rate);
  if (run_->sound_rate() == 0) {
    audio_.insert(audio_.end(), std::size_t(std::max<std::int64_t>(end - heard_, 0)) * 2, 0);
    heard_ = std::max(heard_, end);
    return;
  }
  if (run_->sound_rate() != rate) log(RETRO_LOG_WARN, "the sound plays at another rate than the frontend was told");
  const std::vector<std::int16_t>& s = run_->sound();
  const std::size_t channels = std::size_t(std::max(run_->sound_channels(), 1));
  const std::int64_t frames = std::int64_t(s.size() / channels);
  for (std::int64_t i = std::max<std::int64_t>(heard_ - (end - frames), 0); i < frames; ++i) {
    const std::size_t at = std::size_t(i) * channels;
    audio_.push_back(s[at]);
    audio_.push_back(s[at + channels - 1]);
  }
  heard_ = std::max(heard_, end);
}

void Core::apply(const Choices& choices) {
  const Choices old = choices_;
  const int old_rate = sound_rate();
  choices_ = choices;
  if (choices.program != old.program) {
    begin();
  } else if (!choices.same_run(old) && run_) {
    // The same moment, with the sound made anew.
    const std::int64_t at = run_->frame();
    start_run(at);
    if (at < 0) {
      run_->step();
      take_sound(run_->ended());
      shown_ = run_->frame() - 1;
    }
  }
  if (sound_rate() != old_rate) {
    retro_system_av_info info{};
    av_info(info);
    cb_.environment(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO, &info);
  }
}

void Core::seek(int steps) {
  if (!run_ || run_->ended() || steps == 0) return;
  const app::Program& p = *program().program;
  const std::int64_t now = pc::frame_start_ns(std::max<std::int64_t>(run_->frame(), 0));
  const std::int64_t to = app::seek_target(p, now, steps);
  if (to < 0) return;
  paused_ = false;
  start_run(pc::frame_at(to));
  shown_ = run_->frame() - 1;  // the frame sought is shown next
  say(app::step_sign(p, to));
}

void Core::reset() {
  if (run_) begin();
}

void Core::key(bool down, unsigned keycode, std::uint16_t modifiers) {
  if (!down) return;
  std::lock_guard lock(typed_mutex_);
  typed_.emplace_back(keycode, modifiers);
}

void Core::run() {
  if (!run_) return;
  cb_.input_poll();
  bool updated = false;
  if (cb_.environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated) {
    std::vector<std::pair<const char*, const char*>> names;
    for (const CoreProgram& p : programs_) names.emplace_back(p.key, p.label);
    apply(read_choices(cb_.environment, names));
  }

  // What the keyboard and the pad asked for since the last frame: the viewer's actions first,
  // then the keys for the show, in the order they came.
  std::vector<int> bytes;
  bool pause = false;
  int steps = 0;
  {
    std::vector<std::pair<unsigned, std::uint16_t>> typed;
    {
      std::lock_guard lock(typed_mutex_);
      typed.swap(typed_);
    }
    for (const auto& [keycode, modifiers] : typed) {
      const std::string name = viewer_name(keycode);
      if (const host::ViewerKey* k = name.empty() ? nullptr
                                                  : host::viewer_key(name, (modifiers & RETROKMOD_ALT) != 0,
                                                                     host::kTerminal)) {
        // Pause and the seeks are the core's; the rest (snapshot, sound level, help) the
        // frontend's own menus do, and no viewer's key reaches the show.
        if (k->action == host::ViewerAction::pause) pause = !pause;
        if (k->action == host::ViewerAction::next_line) ++steps;
        if (k->action == host::ViewerAction::previous_line) --steps;
        continue;
      }
      const host::DosKey d = host::dos_key(pc_key(keycode), pc_mods(modifiers));
      for (int i = 0; i < d.length; ++i) bytes.push_back(d.bytes[std::size_t(i)]);
    }
  }
  unsigned pad = 0;
  for (unsigned id = 0; id < 16; ++id)
    if (cb_.input_state(0, RETRO_DEVICE_JOYPAD, 0, id)) pad |= 1u << id;
  const unsigned pressed = pad & ~pad_;
  pad_ = pad;
  for (const unsigned id : kShowButtons)
    if (pressed & (1u << id)) bytes.push_back(kButtonKey);
  if (pressed & (1u << RETRO_DEVICE_ID_JOYPAD_START)) pause = !pause;
  if (pressed & (1u << RETRO_DEVICE_ID_JOYPAD_R)) ++steps;
  if (pressed & (1u << RETRO_DEVICE_ID_JOYPAD_L)) --steps;

  if (steps != 0) seek(steps);
  if (pause && !run_->ended()) {
    paused_ = !paused_;
    say(paused_ ? "paused" : "going on");
  }
  for (const int b : bytes) {
    if (run_->ended()) break;
    run_->press(b);
    pressed_.push_back(run_->keys().back());
  }

  if (run_->frame() > shown_) {
    // A frame stands ready: the load's, a seek's.
  } else if (!paused_ && !run_->ended()) {
    run_->step();
    take_sound(run_->ended());
  } else if (paused_) {
    // A frame of silence, so that a frontend that keeps time by its sound keeps it.
    const int rate = sound_rate();
    const std::int64_t f = run_->frame();
    const std::int64_t n =
        pc::sound::frames_before(pc::frame_start_ns(f + 1), rate) - pc::sound::frames_before(pc::frame_start_ns(f), rate);
    audio_.insert(audio_.end(), std::size_t(n) * 2, 0);
  }
  shown_ = run_->frame();
  cb_.video(picture_->pixels.data(), unsigned(pc::vga::kWidth), unsigned(pc::vga::kHeight),
            std::size_t(pc::vga::kWidth) * sizeof(std::uint32_t));
  for (std::size_t at = 0; at < audio_.size() / 2;) {
    const std::size_t taken = cb_.audio(audio_.data() + at * 2, audio_.size() / 2 - at);
    if (taken == 0) break;
    at += taken;
  }
  audio_.clear();
  if (run_->ended() && !shut_down_) {
    shut_down_ = true;
    if (run_->exit_code() != 0)
      log(RETRO_LOG_INFO, std::string(program().program->name) + " ended with exit status " +
                              std::to_string(run_->exit_code()));
    cb_.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
  }
}

bool Core::save(void* data, std::size_t size) const {
  if (!run_) return false;
  return write_state({std::uint32_t(choices_.program), run_->frame(), pressed_}, data, size);
}

bool Core::restore(const void* data, std::size_t size) {
  const std::optional<State> state = read_state(data, size);
  if (!state || !run_ || state->program != std::uint32_t(choices_.program)) return false;
  // Where the run stands already (a rewind or run-ahead that comes back to the same frame).
  if (state->frame == run_->frame() && state->keys == pressed_) return true;
  pressed_ = state->keys;
  start_run(state->frame);
  shown_ = run_->frame();
  return true;
}

}  // namespace libretro
