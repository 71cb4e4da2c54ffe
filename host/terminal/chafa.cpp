// Loading libchafa: the library made global, its functions (and GLib's, which it brings)
// looked up as the dynamic loader would have bound them.
// The names stay chafa's own here, where the table is filled.
#define GLIMO_CHAFA_LOADER
#include "host/terminal/chafa.h"

#include <dlfcn.h>

#include <mutex>

namespace host::chafa {

Functions functions;

namespace {

constexpr const char* kLibrary = "libchafa.so.0";

template <typename F>
void find(F& slot, const char* name, std::string& missing) {
  slot = reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
  if (!slot && missing.empty()) missing = name;
}

}  // namespace

bool load(std::string& error) {
  static std::mutex mutex;
  static bool loaded = false;
  static std::string failure;
  std::lock_guard lock(mutex);
  if (loaded) return true;
  if (failure.empty()) {
    if (!::dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL)) {
      const char* why = ::dlerror();
      failure = std::string("libchafa cannot be loaded (") + (why ? why : kLibrary) + ")";
    } else {
      std::string missing;
#define GLIMO_CHAFA_FUNCTION(name) find(functions.name, #name, missing);
      GLIMO_CHAFA_FUNCTION(chafa_calc_canvas_geometry)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_config_new)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_config_set_canvas_mode)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_config_set_cell_geometry)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_config_set_geometry)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_config_set_optimizations)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_config_set_pixel_mode)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_config_set_symbol_map)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_config_unref)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_draw_all_pixels)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_new)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_print)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_set_char_at)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_set_colors_at)
      GLIMO_CHAFA_FUNCTION(chafa_canvas_unref)
      GLIMO_CHAFA_FUNCTION(chafa_set_n_threads)
      GLIMO_CHAFA_FUNCTION(chafa_symbol_map_add_by_tags)
      GLIMO_CHAFA_FUNCTION(chafa_symbol_map_new)
      GLIMO_CHAFA_FUNCTION(chafa_symbol_map_unref)
      GLIMO_CHAFA_FUNCTION(chafa_term_db_detect)
      GLIMO_CHAFA_FUNCTION(chafa_term_db_get_default)
      GLIMO_CHAFA_FUNCTION(chafa_term_db_get_fallback_info)
      GLIMO_CHAFA_FUNCTION(chafa_term_info_emit_cursor_to_pos)
      GLIMO_CHAFA_FUNCTION(chafa_term_info_emit_disable_cursor)
      GLIMO_CHAFA_FUNCTION(chafa_term_info_emit_enable_cursor)
      GLIMO_CHAFA_FUNCTION(chafa_term_info_emit_reset_attributes)
      GLIMO_CHAFA_FUNCTION(chafa_term_info_have_seq)
      GLIMO_CHAFA_FUNCTION(chafa_term_info_supplement)
      GLIMO_CHAFA_FUNCTION(chafa_term_info_unref)
      GLIMO_CHAFA_FUNCTION(g_environ_getenv)
      GLIMO_CHAFA_FUNCTION(g_string_free)
#undef GLIMO_CHAFA_FUNCTION
      if (missing.empty()) {
        loaded = true;
        return true;
      }
      failure = std::string(kLibrary) + " has no " + missing;
    }
  }
  error = failure;
  return false;
}

}  // namespace host::chafa
