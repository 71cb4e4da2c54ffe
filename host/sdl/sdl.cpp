// Loading SDL2: the library made global, so that its functions are looked up as the dynamic
// loader would have bound them (a library preloaded in front of SDL still comes first).
// The names stay SDL's own here, where the table is filled.
#define GLIMO_SDL_LOADER
#include "host/sdl/sdl.h"

#include <atomic>
#include <mutex>

#ifndef GLIMO_SDL_LINKED
#include <dlfcn.h>
#endif

namespace host::sdl {

#ifdef GLIMO_SDL_LINKED

bool load(std::string&) { return true; }
bool loaded() { return true; }

#else

Functions functions;

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";
std::atomic<bool> g_loaded{false};

template <typename F>
bool find(F& slot, const char* name, std::string& missing) {
  slot = reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
  if (!slot && missing.empty()) missing = name;
  return slot != nullptr;
}

}  // namespace

bool load(std::string& error) {
  static std::mutex mutex;
  static std::string failure;
  std::lock_guard lock(mutex);
  if (g_loaded.load()) return true;
  if (!failure.empty()) {
    error = failure;
    return false;
  }
  // Kept loaded to the end: SDL's threads and handlers live as long as the program.
  if (!::dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL)) {
    const char* why = ::dlerror();
    failure = std::string("SDL2 cannot be loaded (") + (why ? why : kLibrary) + ")";
    error = failure;
    return false;
  }
  std::string missing;
#define GLIMO_SDL_FIND(name) find(functions.name, #name, missing);
  GLIMO_SDL_FUNCTIONS(GLIMO_SDL_FIND)
#undef GLIMO_SDL_FIND
  find(functions.SDL_GetWindowWMInfo, "SDL_GetWindowWMInfo", missing);
  if (!missing.empty()) {
    failure = std::string(kLibrary) + " has no " + missing;
    error = failure;
    return false;
  }
  g_loaded.store(true);
  return true;
}

bool loaded() { return g_loaded.load(); }

#endif

}  // namespace host::sdl
