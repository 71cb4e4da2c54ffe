// A libretro frontend of the tests' own: it loads the core as a frontend does (dlopen), answers
// what the core asks of its environment, sets options, presses keys and pad buttons, and keeps
// every frame's picture and all the sound the core gave.
#pragma once

#include <dlfcn.h>
#include <libretro-common/libretro.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// Loads a libretro core with dlopen and drives it in process, the core answering through static
// callbacks. Those callbacks carry no user pointer, so they find their object through current(),
// which leaves room for one live Frontend at a time. Options go in before load(); each frame()
// then stores the input and calls the core's run, during which the callbacks fill the public
// fields that tests read. The destructor undoes it in reverse: game, core, library.
class Frontend {
 public:
  explicit Frontend(const std::string& core) {
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a test; RTLD_LOCAL
    // keeps the core's symbols out of the lookup for libraries loaded later.
    lib_ = ::dlopen(core.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib_) throw std::runtime_error(std::string("cannot load the core: ") + ::dlerror());
    sym(api_version, "retro_api_version");
    sym(set_environment, "retro_set_environment");
    sym(set_video, "retro_set_video_refresh");
    sym(set_audio_sample, "retro_set_audio_sample");
    sym(set_audio_batch, "retro_set_audio_sample_batch");
    sym(set_input_poll, "retro_set_input_poll");
    sym(set_input_state, "retro_set_input_state");
    sym(init, "retro_init");
    sym(deinit, "retro_deinit");
    sym(system_info, "retro_get_system_info");
    sym(system_av_info, "retro_get_system_av_info");
    sym(load_game, "retro_load_game");
    sym(unload_game, "retro_unload_game");
    sym(run, "retro_run");
    sym(reset, "retro_reset");
    sym(serialize_size, "retro_serialize_size");
    sym(serialize, "retro_serialize");
    sym(unserialize, "retro_unserialize");
    // Must come before set_environment: a core may call the environment callback from inside that
    // very call, and the callback dereferences current().
    current() = this;
    set_environment(&Frontend::environment);
    set_video(&Frontend::video);
    set_audio_sample(&Frontend::audio_sample);
    set_audio_batch(&Frontend::audio_batch);
    set_input_poll(&Frontend::input_poll);
    set_input_state(&Frontend::input_state);
    init();
  }
  ~Frontend() {
    // The core may still log or query while it unloads and deinitialises, so current() is cleared
    // only after both calls.
    if (loaded_) unload_game();
    deinit();
    current() = nullptr;
    ::dlclose(lib_);
  }
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // Options as the user set them before the load (or, with changed(), between frames).
  std::map<std::string, std::string> options;
  void changed() { options_changed_ = true; }

  // Without content the core gets a null game pointer. With content it gets the path alone, no
  // data, so it has to open the file itself. The AV info is asked for only after a successful
  // load, as it may depend on the game.
  bool load(const char* content = nullptr) {
    retro_game_info game{content, nullptr, 0, nullptr};
    loaded_ = load_game(content ? &game : nullptr);
    if (loaded_) system_av_info(&av);
    return loaded_;
  }
  void unload() {
    unload_game();
    // Keeps the destructor from unloading a second time.
    loaded_ = false;
  }

  // One retro_run, with the pad's buttons held (a mask of RETRO_DEVICE_ID_JOYPAD_*) and the
  // keys typed before it.
  void frame(unsigned buttons = 0, std::vector<unsigned> keys = {}) {
    buttons_ = buttons;
    // Keys are sent as presses only, with no character and no modifiers, and are dropped if the
    // core registered no keyboard callback.
    for (const unsigned k : keys)
      if (keyboard_) keyboard_(true, k, 0, 0);
    run();
    ++frames_run;
  }

  // The size is asked anew for each save; a core that refuses to serialize yields an empty vector.
  std::vector<std::uint8_t> save() {
    std::vector<std::uint8_t> state(serialize_size());
    if (!serialize(state.data(), state.size())) state.clear();
    return state;
  }
  bool restore(const std::vector<std::uint8_t>& state) { return unserialize(state.data(), state.size()); }

  // What the core gave: the last picture (0x00RRGGBB), the sound since the start (stereo).
  std::vector<std::uint32_t> picture;
  unsigned width = 0, height = 0;
  // Interleaved left, right; it grows with each callback and is not cleared between frames or
  // loads.
  std::vector<std::int16_t> sound;
  bool shutdown = false;
  std::vector<std::string> messages, log;
  retro_system_av_info av{};
  retro_pixel_format pixel_format = RETRO_PIXEL_FORMAT_0RGB1555;
  std::vector<std::string> option_keys;
  long frames_run = 0;

  unsigned (*api_version)() = nullptr;
  void (*system_info)(retro_system_info*) = nullptr;
  void (*system_av_info)(retro_system_av_info*) = nullptr;
  void (*reset)() = nullptr;

 private:
  template <typename F>
  void sym(F& f, const char* name) {
    // F is deduced from the member passed in, so each pointer's declaration alone fixes the type
    // of the cast.
    f = reinterpret_cast<F>(::dlsym(lib_, name));
    if (!f) throw std::runtime_error(std::string("the core lacks ") + name);
  }
  static Frontend*& current() {
    static Frontend* f = nullptr;
    return f;
  }

  // The level is dropped, and text beyond 1023 characters is cut.
  static void log_printf(retro_log_level, const char* fmt, ...) {
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    current()->log.emplace_back(text);
  }

  static bool environment(unsigned cmd, void* data) {
    Frontend& f = *current();
    switch (cmd) {
      case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
      case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
        return true;
      case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
        *static_cast<unsigned*>(data) = 1;
        return true;
      case RETRO_ENVIRONMENT_SET_CORE_OPTIONS:
        // The list ends at an entry with a null key. Only keys are kept, not the defaults.
        for (auto* d = static_cast<const retro_core_option_definition*>(data); d->key; ++d) f.option_keys.emplace_back(d->key);
        return true;
      case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = &Frontend::log_printf;
        return true;
      case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        *static_cast<const char**>(data) = nullptr;
        return true;
      case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        f.pixel_format = *static_cast<const retro_pixel_format*>(data);
        return true;
      case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
        // Only the function pointer is copied, so the core's struct need not outlive the call.
        f.keyboard_ = static_cast<const retro_keyboard_callback*>(data)->callback;
        return true;
      case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto* var = static_cast<retro_variable*>(data);
        const auto it = f.options.find(var->key);
        // The pointer leads into the string held in options and is valid until that entry is
        // changed or erased. An option not set answers false, leaving the core to its own default.
        var->value = it == f.options.end() ? nullptr : it->second.c_str();
        return it != f.options.end();
      }
      case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = f.options_changed_;
        // Reading clears the flag, so one changed() is reported once.
        f.options_changed_ = false;
        return true;
      case RETRO_ENVIRONMENT_SET_MESSAGE:
        f.messages.emplace_back(static_cast<const retro_message*>(data)->msg);
        return true;
      case RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO:
        f.av = *static_cast<const retro_system_av_info*>(data);
        return true;
      case RETRO_ENVIRONMENT_SHUTDOWN:
        f.shutdown = true;
        return true;
      default:
        return false;
    }
  }
  static void video(const void* data, unsigned width, unsigned height, std::size_t pitch) {
    Frontend& f = *current();
    // Null data means a repeat, so the earlier picture and size stay.
    if (!data) return;  // a frame shown again
    f.width = width;
    f.height = height;
    f.picture.resize(std::size_t(width) * height);
    // Rows are copied singly because pitch may exceed the visible row: at width 320 and pitch
    // 1536, row 2 is read from byte 3072 and written at pixel 640. Four bytes are taken per pixel,
    // so the core must deliver 32-bit pixels.
    for (unsigned y = 0; y < height; ++y)
      std::memcpy(&f.picture[std::size_t(y) * width], static_cast<const std::uint8_t*>(data) + y * pitch, width * 4);
  }
  static void audio_sample(std::int16_t left, std::int16_t right) {
    current()->sound.push_back(left);
    current()->sound.push_back(right);
  }
  static std::size_t audio_batch(const std::int16_t* data, std::size_t frames) {
    // A frame is a left and right pair, hence twice as many values; returning frames tells the
    // core that all were taken.
    current()->sound.insert(current()->sound.end(), data, data + 2 * frames);
    return frames;
  }
  static void input_poll() {}
  static std::int16_t input_state(unsigned port, unsigned device, unsigned, unsigned id) {
    // Button id is bit id of the mask: with buttons_ at 0x101, ids 0 and 8 give 1 and the others
    // 0. The bound also keeps the shift in range when a core asks for the whole mask, whose id is
    // 256.
    return port == 0 && device == RETRO_DEVICE_JOYPAD && id < 16 ? std::int16_t((current()->buttons_ >> id) & 1) : 0;
  }

  void* lib_ = nullptr;
  bool loaded_ = false;
  bool options_changed_ = false;
  unsigned buttons_ = 0;
  retro_keyboard_event_t keyboard_ = nullptr;
  void (*set_environment)(retro_environment_t) = nullptr;
  void (*set_video)(retro_video_refresh_t) = nullptr;
  void (*set_audio_sample)(retro_audio_sample_t) = nullptr;
  void (*set_audio_batch)(retro_audio_sample_batch_t) = nullptr;
  void (*set_input_poll)(retro_input_poll_t) = nullptr;
  void (*set_input_state)(retro_input_state_t) = nullptr;
  void (*init)() = nullptr;
  void (*deinit)() = nullptr;
  bool (*load_game)(const retro_game_info*) = nullptr;
  void (*unload_game)() = nullptr;
  void (*run)() = nullptr;
  std::size_t (*serialize_size)() = nullptr;
  bool (*serialize)(void*, std::size_t) = nullptr;
  bool (*unserialize)(const void*, std::size_t) = nullptr;
};

}  // namespace testing_support
