// libchafa (with the GLib it comes with), loaded by the first run that draws in the terminal
// rather than by every run at its start. The terminal's picture calls chafa's and GLib's
// functions by their own names; here those names stand for a table filled from the library
// once it is loaded. Include this after chafa.h.
#pragma once

#include <chafa.h>

#include <string>

// Every function of the library the host calls, for the table and its loader alike.
#define GLIMO_CHAFA_FUNCTIONS(X) \
  X(chafa_calc_canvas_geometry) \
  X(chafa_canvas_config_new) \
  X(chafa_canvas_config_set_canvas_mode) \
  X(chafa_canvas_config_set_cell_geometry) \
  X(chafa_canvas_config_set_geometry) \
  X(chafa_canvas_config_set_optimizations) \
  X(chafa_canvas_config_set_pixel_mode) \
  X(chafa_canvas_config_set_symbol_map) \
  X(chafa_canvas_config_unref) \
  X(chafa_canvas_draw_all_pixels) \
  X(chafa_canvas_new) \
  X(chafa_canvas_print) \
  X(chafa_canvas_set_char_at) \
  X(chafa_canvas_set_colors_at) \
  X(chafa_canvas_unref) \
  X(chafa_set_n_threads) \
  X(chafa_symbol_map_add_by_tags) \
  X(chafa_symbol_map_new) \
  X(chafa_symbol_map_unref) \
  X(chafa_term_db_detect) \
  X(chafa_term_db_get_default) \
  X(chafa_term_db_get_fallback_info) \
  X(chafa_term_info_emit_cursor_to_pos) \
  X(chafa_term_info_emit_disable_cursor) \
  X(chafa_term_info_emit_enable_cursor) \
  X(chafa_term_info_emit_reset_attributes) \
  X(chafa_term_info_have_seq) \
  X(chafa_term_info_supplement) \
  X(chafa_term_info_unref) \
  X(g_environ_getenv) \
  X(g_string_free)

namespace host::chafa {

// Loads libchafa once (any thread); false, with the reason in `error`, when it cannot be.
bool load(std::string& error);

struct Functions {
#define GLIMO_CHAFA_FIELD(name) decltype(&::name) name = nullptr;
  GLIMO_CHAFA_FUNCTIONS(GLIMO_CHAFA_FIELD)
#undef GLIMO_CHAFA_FIELD
};
extern Functions functions;

}  // namespace host::chafa

#ifndef GLIMO_CHAFA_LOADER
#define chafa_calc_canvas_geometry host::chafa::functions.chafa_calc_canvas_geometry
#define chafa_canvas_config_new host::chafa::functions.chafa_canvas_config_new
#define chafa_canvas_config_set_canvas_mode host::chafa::functions.chafa_canvas_config_set_canvas_mode
#define chafa_canvas_config_set_cell_geometry host::chafa::functions.chafa_canvas_config_set_cell_geometry
#define chafa_canvas_config_set_geometry host::chafa::functions.chafa_canvas_config_set_geometry
#define chafa_canvas_config_set_optimizations host::chafa::functions.chafa_canvas_config_set_optimizations
#define chafa_canvas_config_set_pixel_mode host::chafa::functions.chafa_canvas_config_set_pixel_mode
#define chafa_canvas_config_set_symbol_map host::chafa::functions.chafa_canvas_config_set_symbol_map
#define chafa_canvas_config_unref host::chafa::functions.chafa_canvas_config_unref
#define chafa_canvas_draw_all_pixels host::chafa::functions.chafa_canvas_draw_all_pixels
#define chafa_canvas_new host::chafa::functions.chafa_canvas_new
#define chafa_canvas_print host::chafa::functions.chafa_canvas_print
#define chafa_canvas_set_char_at host::chafa::functions.chafa_canvas_set_char_at
#define chafa_canvas_set_colors_at host::chafa::functions.chafa_canvas_set_colors_at
#define chafa_canvas_unref host::chafa::functions.chafa_canvas_unref
#define chafa_set_n_threads host::chafa::functions.chafa_set_n_threads
#define chafa_symbol_map_add_by_tags host::chafa::functions.chafa_symbol_map_add_by_tags
#define chafa_symbol_map_new host::chafa::functions.chafa_symbol_map_new
#define chafa_symbol_map_unref host::chafa::functions.chafa_symbol_map_unref
#define chafa_term_db_detect host::chafa::functions.chafa_term_db_detect
#define chafa_term_db_get_default host::chafa::functions.chafa_term_db_get_default
#define chafa_term_db_get_fallback_info host::chafa::functions.chafa_term_db_get_fallback_info
#define chafa_term_info_emit_cursor_to_pos host::chafa::functions.chafa_term_info_emit_cursor_to_pos
#define chafa_term_info_emit_disable_cursor host::chafa::functions.chafa_term_info_emit_disable_cursor
#define chafa_term_info_emit_enable_cursor host::chafa::functions.chafa_term_info_emit_enable_cursor
#define chafa_term_info_emit_reset_attributes host::chafa::functions.chafa_term_info_emit_reset_attributes
#define chafa_term_info_have_seq host::chafa::functions.chafa_term_info_have_seq
#define chafa_term_info_supplement host::chafa::functions.chafa_term_info_supplement
#define chafa_term_info_unref host::chafa::functions.chafa_term_info_unref
#define g_environ_getenv host::chafa::functions.g_environ_getenv
#define g_string_free host::chafa::functions.g_string_free
#endif
