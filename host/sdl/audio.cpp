// The sound device on SDL2: SDL's audio subsystem brought up when a device is first asked for,
// a device opened in the stream's format whose callback reads the stream, and let go again when
// no device is open.
#include "host/sdl/audio.h"

#include <SDL.h>
#ifndef GLIMO_SDL_LINKED
#include <dlfcn.h>
#endif

#include <cstdint>
#include <string>
#include <utility>

#include "host/sdl/sdl.h"

namespace host::audio {

namespace {

// On a machine without a sound card ALSA, which SDL loads on demand, prints its failures to
// standard error itself; SDL's answer (no device) is all the program needs. Loading the same
// library first lets its report hook be turned off. A linked SDL (the page's, Windows') has no
// ALSA, so there is nothing to quiet.
#ifdef GLIMO_SDL_LINKED
void quiet_alsa() {}
#else
void ignore_alsa_report(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  static const bool done = [] {
    void* lib = ::dlopen("libasound.so.2", RTLD_LAZY);
    if (lib == nullptr) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(lib, "snd_lib_error_set_handler")))
      set(ignore_alsa_report);
    return true;  // the library stays loaded, so the hook stays in place
  }();
  (void)done;
}
#endif

class SdlDevice final : public Device {
 public:
  // At the process's exit a device still playing is closed, so that its thread reads nothing
  // after the stream is gone; one left is not waited for.
  ~SdlDevice() override {
    if (device_ != 0 && !left_) SDL_CloseAudioDevice(device_);
  }

  bool present(std::string& why) override {
    if (!init(why)) return false;
#ifdef __EMSCRIPTEN__
    // A browser has WebAudio when SDL's driver came up.
    return true;
#else
    // A driver that cannot tell says -1.
    if (SDL_GetNumAudioDevices(0) != 0) return true;
    why = "the audio driver lists no output";
    return false;
#endif
  }

  bool open(int rate_hz, int channels, Read read, std::size_t& buffer_frames, std::string& why) override {
    if (!init(why)) return false;
    read_ = std::move(read);
    channels_ = channels;
    SDL_AudioSpec want{};
    want.freq = rate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(channels);
    want.samples = Uint16(rate_hz <= 12000 ? 256 : rate_hz <= 24000 ? 512 : 1024);
    want.callback = callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      why = SDL_GetError();
      return false;
    }
    left_ = false;
    buffer_frames = have.samples;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void close() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
  }

  void leave() override {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 1);  // no callback from here on
    left_ = true;
  }

  void release() override {
    if (!audio_ || device_ != 0) return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_ = false;
  }

 private:
  bool init(std::string& why) {
    if (audio_) return true;
    if (!sdl::load(why)) return false;
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
      return false;
    }
    audio_ = true;
    return true;
  }

  static void callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlDevice*>(user);
    self->read_(reinterpret_cast<std::int16_t*>(stream), std::size_t(len) / 2 / std::size_t(self->channels_));
  }

  bool audio_ = false;  // SDL's audio subsystem is up
  SDL_AudioDeviceID device_ = 0;
  bool left_ = false;
  int channels_ = 1;
  Read read_;
};

}  // namespace

Device& sdl_device() {
  static SdlDevice device;
  return device;
}

}  // namespace host::audio
