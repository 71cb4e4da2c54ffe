// The libretro API: the frontend's calls, handed to the one core of the loaded module. The core
// runs the show and the drawing library's gallery, chosen by its program option.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/show_program.h"
#include "gallery/program.h"
#include "libretro/core.h"

#ifndef GLIMO_VERSION
// Used when the build defines no version, so library_version still points to a string.
#define GLIMO_VERSION "0"
#endif

namespace {

// The core holds a reference to this, not a copy, so a callback the frontend sets later takes
// effect without a new load.
libretro::Callbacks g_callbacks;
// Set by retro_load_game and emptied by unload, deinit or a failed load. The calls that may come
// outside that span test it first.
std::unique_ptr<libretro::Core> g_core;

// Built on the first call, which retro_set_environment makes before a core exists. The order
// counts: Choices::program is an index into this list, and the first entry is the option's
// default.
const std::vector<libretro::CoreProgram>& programs() {
  static const std::vector<libretro::CoreProgram> list{
      {&app::show_program(), "show", "The show", true},
      {&gallery_program(), "gallery", "The drawing library's gallery", false},
  };
  return list;
}

// The folder of this module, where its data files lie once built or installed.
std::string core_dir() {
  // The address of a function in this module is enough for dladdr to name the file it was loaded
  // from. On failure the folder is an empty string.
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&programs), &info) == 0 || !info.dli_fname) return {};
  return std::filesystem::path(info.dli_fname).parent_path().string();
}

// The character the frontend sends (third parameter) is ignored; the core works from the keycode
// and modifiers.
void RETRO_CALLCONV keyboard(bool down, unsigned keycode, std::uint32_t, std::uint16_t modifiers) {
  if (g_core) g_core->key(down, keycode, modifiers);
}

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t environment) {
  g_callbacks.environment = environment;
  // Lets the frontend start the core without content; retro_load_game then gets no game and the
  // core falls back to its default tune.
  bool no_game = true;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
  libretro::Core::declare_options(environment, programs());
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t f) { g_callbacks.video = f; }
// Sound goes out through the batch callback, so the one-sample callback is not kept.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t f) { g_callbacks.audio = f; }
RETRO_API void retro_set_input_poll(retro_input_poll_t f) { g_callbacks.input_poll = f; }
RETRO_API void retro_set_input_state(retro_input_state_t f) { g_callbacks.input_state = f; }

RETRO_API void retro_init() {}
RETRO_API void retro_deinit() { g_core.reset(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof *info);
  info->library_name = "glimo";
  info->library_version = GLIMO_VERSION;
  info->valid_extensions = "mod";
  // Asks for a path rather than the file's bytes, since retro_load_game passes on only game->path.
  info->need_fullpath = true;
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  std::memset(info, 0, sizeof *info);
  if (g_core) g_core->av_info(*info);
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API bool retro_load_game(const retro_game_info* game) {
  // A core left from an earlier load is destroyed by this assignment, once the new one has been
  // built.
  g_core = std::make_unique<libretro::Core>(programs(), core_dir(), g_callbacks);
  retro_keyboard_callback callback{keyboard};
  g_callbacks.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &callback);
  if (!g_core->load(game && game->path ? game->path : nullptr)) {
    // Without a core, later calls such as retro_run do nothing instead of running a program that
    // did not start.
    g_core.reset();
    return false;
  }
  return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, std::size_t) { return false; }
RETRO_API void retro_unload_game() { g_core.reset(); }
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }

RETRO_API void retro_run() {
  if (g_core) g_core->run();
}
RETRO_API void retro_reset() {
  if (g_core) g_core->reset();
}

// With no core the size is 0, and saving and restoring return false.
RETRO_API std::size_t retro_serialize_size() { return g_core ? g_core->state_size() : 0; }
RETRO_API bool retro_serialize(void* data, std::size_t size) { return g_core && g_core->save(data, size); }
RETRO_API bool retro_unserialize(const void* data, std::size_t size) { return g_core && g_core->restore(data, size); }

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API std::size_t retro_get_memory_size(unsigned) { return 0; }

}  // extern "C"
