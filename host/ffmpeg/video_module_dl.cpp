// The video module, loaded on first use from beside the executable or from where it is
// installed: loading FFmpeg costs tens of milliseconds, which only a run that writes a video
// file pays.
#include "host/ffmpeg/video_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "host/executable.h"

namespace host {

namespace fs = std::filesystem;

CreateVideoFile video_module(std::string& why) {
  static CreateVideoFile create = nullptr;
  static std::string failure;
  static const bool loaded = [] {
    std::error_code ec;
    const fs::path exe = own_executable();
    const fs::path candidates[] = {exe.empty() ? fs::path() : exe.parent_path() / "glimo_video.so",
                                   fs::path(GLIMO_LIB_DIR) / "glimo_video.so"};
    for (const fs::path& path : candidates) {
      if (path.empty() || !fs::exists(path, ec)) continue;
      // Kept loaded: the files it makes live until the program's end.
      void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module) {
        failure = ::dlerror();
        return false;
      }
      create = reinterpret_cast<CreateVideoFile>(::dlsym(module, kCreateVideoFileSymbol));
      if (!create) failure = path.string() + " has no " + kCreateVideoFileSymbol;
      return create != nullptr;
    }
    failure = "no glimo_video.so beside the program or in " GLIMO_LIB_DIR;
    return false;
  }();
  if (!loaded) why = failure;
  return create;
}

std::string container_missing(VideoContainer) { return {}; }

}  // namespace host
