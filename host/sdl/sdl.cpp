// Loading SDL2: the library made global, so that its functions are looked up as the dynamic
// loader would have bound them (a library preloaded in front of SDL still comes first).
// The names stay SDL's own here, where the table is filled.
#define GLIMO_SDL_LOADER
#include "host/sdl/sdl.h"

#include <atomic>
#include <mutex>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace host::sdl {

#ifdef __EMSCRIPTEN__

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
#define GLIMO_SDL_FUNCTION(name) find(functions.name, #name, missing);
  GLIMO_SDL_FUNCTION(SDL_CloseAudioDevice)
  GLIMO_SDL_FUNCTION(SDL_CreateRGBSurfaceWithFormatFrom)
  GLIMO_SDL_FUNCTION(SDL_CreateRenderer)
  GLIMO_SDL_FUNCTION(SDL_CreateTexture)
  GLIMO_SDL_FUNCTION(SDL_CreateWindow)
  GLIMO_SDL_FUNCTION(SDL_DestroyRenderer)
  GLIMO_SDL_FUNCTION(SDL_DestroyTexture)
  GLIMO_SDL_FUNCTION(SDL_DestroyWindow)
  GLIMO_SDL_FUNCTION(SDL_FillRect)
  GLIMO_SDL_FUNCTION(SDL_FreeSurface)
  GLIMO_SDL_FUNCTION(SDL_GL_GetCurrentContext)
  GLIMO_SDL_FUNCTION(SDL_GL_GetProcAddress)
  GLIMO_SDL_FUNCTION(SDL_GetCurrentVideoDriver)
  GLIMO_SDL_FUNCTION(SDL_GetError)
  GLIMO_SDL_FUNCTION(SDL_GetKeyName)
  GLIMO_SDL_FUNCTION(SDL_GetNumAudioDevices)
  GLIMO_SDL_FUNCTION(SDL_GetRGB)
  GLIMO_SDL_FUNCTION(SDL_GetRendererInfo)
  GLIMO_SDL_FUNCTION(SDL_GetWindowFlags)
  GLIMO_SDL_FUNCTION(SDL_GetWindowSurface)
  GLIMO_SDL_FUNCTION(SDL_InitSubSystem)
  GLIMO_SDL_FUNCTION(SDL_LockSurface)
  GLIMO_SDL_FUNCTION(SDL_LockTexture)
  GLIMO_SDL_FUNCTION(SDL_MapRGB)
  GLIMO_SDL_FUNCTION(SDL_OpenAudioDevice)
  GLIMO_SDL_FUNCTION(SDL_PauseAudioDevice)
  GLIMO_SDL_FUNCTION(SDL_PollEvent)
  GLIMO_SDL_FUNCTION(SDL_PushEvent)
  GLIMO_SDL_FUNCTION(SDL_Quit)
  GLIMO_SDL_FUNCTION(SDL_QuitSubSystem)
  GLIMO_SDL_FUNCTION(SDL_RegisterEvents)
  GLIMO_SDL_FUNCTION(SDL_RenderClear)
  GLIMO_SDL_FUNCTION(SDL_RenderCopy)
  GLIMO_SDL_FUNCTION(SDL_RenderPresent)
  GLIMO_SDL_FUNCTION(SDL_RenderSetIntegerScale)
  GLIMO_SDL_FUNCTION(SDL_RenderSetLogicalSize)
  GLIMO_SDL_FUNCTION(SDL_SetHint)
  GLIMO_SDL_FUNCTION(SDL_SetRenderDrawColor)
  GLIMO_SDL_FUNCTION(SDL_SetTextureBlendMode)
  GLIMO_SDL_FUNCTION(SDL_SetWindowFullscreen)
  GLIMO_SDL_FUNCTION(SDL_SetWindowIcon)
  GLIMO_SDL_FUNCTION(SDL_ShowCursor)
  GLIMO_SDL_FUNCTION(SDL_TLSCleanup)
  GLIMO_SDL_FUNCTION(SDL_UnlockSurface)
  GLIMO_SDL_FUNCTION(SDL_UnlockTexture)
  GLIMO_SDL_FUNCTION(SDL_UpdateWindowSurface)
  GLIMO_SDL_FUNCTION(SDL_UpdateWindowSurfaceRects)
  GLIMO_SDL_FUNCTION(SDL_WaitEventTimeout)
#undef GLIMO_SDL_FUNCTION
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
