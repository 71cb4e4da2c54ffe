// SDL2, loaded by the first run that opens a window or a sound device rather than by every run
// at its start: SDL2 brings some sixty libraries (sound servers, codecs, D-Bus, ...), and binding
// them all cost each run, --version and --fast ones too, most of its start-up. The host calls
// SDL's functions by their own names; here those names stand for a table filled from the
// library once it is loaded. Include this after every SDL header. The web and Windows builds
// link SDL2 itself (GLIMO_SDL_LINKED), so there the names are SDL's and load() only says yes.
#pragma once

#include <SDL.h>

#include <string>

// Every function of the library the host calls, for the table and its loader alike.
#define GLIMO_SDL_FUNCTIONS(X) \
  X(SDL_CloseAudioDevice) \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_CreateRenderer) \
  X(SDL_CreateTexture) \
  X(SDL_CreateWindow) \
  X(SDL_DestroyRenderer) \
  X(SDL_DestroyTexture) \
  X(SDL_DestroyWindow) \
  X(SDL_FillRect) \
  X(SDL_FreeSurface) \
  X(SDL_GL_GetCurrentContext) \
  X(SDL_GL_GetProcAddress) \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_GetError) \
  X(SDL_GetKeyName) \
  X(SDL_GetNumAudioDevices) \
  X(SDL_GetRGB) \
  X(SDL_GetRendererInfo) \
  X(SDL_GetWindowFlags) \
  X(SDL_GetWindowSurface) \
  X(SDL_InitSubSystem) \
  X(SDL_LockSurface) \
  X(SDL_LockTexture) \
  X(SDL_MapRGB) \
  X(SDL_OpenAudioDevice) \
  X(SDL_PauseAudioDevice) \
  X(SDL_PollEvent) \
  X(SDL_PushEvent) \
  X(SDL_Quit) \
  X(SDL_QuitSubSystem) \
  X(SDL_RegisterEvents) \
  X(SDL_RenderClear) \
  X(SDL_RenderCopy) \
  X(SDL_RenderPresent) \
  X(SDL_RenderSetIntegerScale) \
  X(SDL_RenderSetLogicalSize) \
  X(SDL_SetHint) \
  X(SDL_SetRenderDrawColor) \
  X(SDL_SetTextureBlendMode) \
  X(SDL_SetWindowFullscreen) \
  X(SDL_SetWindowIcon) \
  X(SDL_ShowCursor) \
  X(SDL_TLSCleanup) \
  X(SDL_UnlockSurface) \
  X(SDL_UnlockTexture) \
  X(SDL_UpdateWindowSurface) \
  X(SDL_UpdateWindowSurfaceRects) \
  X(SDL_WaitEventTimeout)

namespace host::sdl {

// Loads SDL2 once (any thread); false, with the reason in `error`, when it cannot be.
bool load(std::string& error);
// Whether SDL2 has been loaded: the functions below may be called.
bool loaded();

#ifndef GLIMO_SDL_LINKED
struct Functions {
#define GLIMO_SDL_FIELD(name) decltype(&::name) name = nullptr;
  GLIMO_SDL_FUNCTIONS(GLIMO_SDL_FIELD)
#undef GLIMO_SDL_FIELD
  // Declared in SDL_syswm.h, which brings the window system's own headers along.
  SDL_bool(SDLCALL* SDL_GetWindowWMInfo)(SDL_Window* window, struct SDL_SysWMinfo* info) = nullptr;
};
extern Functions functions;
#endif

}  // namespace host::sdl

#if !defined(GLIMO_SDL_LINKED) && !defined(GLIMO_SDL_LOADER)
#define SDL_CloseAudioDevice host::sdl::functions.SDL_CloseAudioDevice
#define SDL_CreateRGBSurfaceWithFormatFrom host::sdl::functions.SDL_CreateRGBSurfaceWithFormatFrom
#define SDL_CreateRenderer host::sdl::functions.SDL_CreateRenderer
#define SDL_CreateTexture host::sdl::functions.SDL_CreateTexture
#define SDL_CreateWindow host::sdl::functions.SDL_CreateWindow
#define SDL_DestroyRenderer host::sdl::functions.SDL_DestroyRenderer
#define SDL_DestroyTexture host::sdl::functions.SDL_DestroyTexture
#define SDL_DestroyWindow host::sdl::functions.SDL_DestroyWindow
#define SDL_FillRect host::sdl::functions.SDL_FillRect
#define SDL_FreeSurface host::sdl::functions.SDL_FreeSurface
#define SDL_GL_GetCurrentContext host::sdl::functions.SDL_GL_GetCurrentContext
#define SDL_GL_GetProcAddress host::sdl::functions.SDL_GL_GetProcAddress
#define SDL_GetCurrentVideoDriver host::sdl::functions.SDL_GetCurrentVideoDriver
#define SDL_GetError host::sdl::functions.SDL_GetError
#define SDL_GetKeyName host::sdl::functions.SDL_GetKeyName
#define SDL_GetNumAudioDevices host::sdl::functions.SDL_GetNumAudioDevices
#define SDL_GetRGB host::sdl::functions.SDL_GetRGB
#define SDL_GetRendererInfo host::sdl::functions.SDL_GetRendererInfo
#define SDL_GetWindowFlags host::sdl::functions.SDL_GetWindowFlags
#define SDL_GetWindowSurface host::sdl::functions.SDL_GetWindowSurface
#define SDL_GetWindowWMInfo host::sdl::functions.SDL_GetWindowWMInfo
#define SDL_InitSubSystem host::sdl::functions.SDL_InitSubSystem
#define SDL_LockSurface host::sdl::functions.SDL_LockSurface
#define SDL_LockTexture host::sdl::functions.SDL_LockTexture
#define SDL_MapRGB host::sdl::functions.SDL_MapRGB
#define SDL_OpenAudioDevice host::sdl::functions.SDL_OpenAudioDevice
#define SDL_PauseAudioDevice host::sdl::functions.SDL_PauseAudioDevice
#define SDL_PollEvent host::sdl::functions.SDL_PollEvent
#define SDL_PushEvent host::sdl::functions.SDL_PushEvent
#define SDL_Quit host::sdl::functions.SDL_Quit
#define SDL_QuitSubSystem host::sdl::functions.SDL_QuitSubSystem
#define SDL_RegisterEvents host::sdl::functions.SDL_RegisterEvents
#define SDL_RenderClear host::sdl::functions.SDL_RenderClear
#define SDL_RenderCopy host::sdl::functions.SDL_RenderCopy
#define SDL_RenderPresent host::sdl::functions.SDL_RenderPresent
#define SDL_RenderSetIntegerScale host::sdl::functions.SDL_RenderSetIntegerScale
#define SDL_RenderSetLogicalSize host::sdl::functions.SDL_RenderSetLogicalSize
#define SDL_SetHint host::sdl::functions.SDL_SetHint
#define SDL_SetRenderDrawColor host::sdl::functions.SDL_SetRenderDrawColor
#define SDL_SetTextureBlendMode host::sdl::functions.SDL_SetTextureBlendMode
#define SDL_SetWindowFullscreen host::sdl::functions.SDL_SetWindowFullscreen
#define SDL_SetWindowIcon host::sdl::functions.SDL_SetWindowIcon
#define SDL_ShowCursor host::sdl::functions.SDL_ShowCursor
#define SDL_TLSCleanup host::sdl::functions.SDL_TLSCleanup
#define SDL_UnlockSurface host::sdl::functions.SDL_UnlockSurface
#define SDL_UnlockTexture host::sdl::functions.SDL_UnlockTexture
#define SDL_UpdateWindowSurface host::sdl::functions.SDL_UpdateWindowSurface
#define SDL_UpdateWindowSurfaceRects host::sdl::functions.SDL_UpdateWindowSurfaceRects
#define SDL_WaitEventTimeout host::sdl::functions.SDL_WaitEventTimeout
#endif
