// Preloaded into the program by the tests: counts the sound devices SDL opens and closes, and
// after each writes "opened N closed M" to the file GLIMO_AUDIO_OPENS names.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<int> g_opened{0}, g_closed{0};

void report() {
  const char* path = std::getenv("GLIMO_AUDIO_OPENS");
  if (path == nullptr) return;
  if (std::FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "opened %d closed %d\n", g_opened.load(), g_closed.load());
    std::fclose(f);
  }
}

}  // namespace

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
  using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
  const SDL_AudioDeviceID id = real(device, iscapture, desired, obtained, allowed_changes);
  if (id != 0) ++g_opened;
  report();
  return id;
}

extern "C" void SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
  using Close = void (*)(SDL_AudioDeviceID);
  static const auto real = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "SDL_CloseAudioDevice"));
  real(dev);
  ++g_closed;
  report();
}
