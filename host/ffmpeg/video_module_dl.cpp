// The video module, loaded on first use from beside the executable or from where it is
// installed, found from the executable's place: loading FFmpeg costs tens of milliseconds, which only a run that writes a video
// file pays.
#include "host/ffmpeg/video_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "host/executable.h"

namespace host {

namespace fs = std::filesystem;

CreateVideoFile video_module(std::string& why) {
  static CreateVideoFile create = nullptr;
  static std::string failure;
  static const bool loaded = [] {
    // Beside the program (in the build), in the install's lib/glimo found from the program's
    // place (wherever the prefix was moved), and last in the configured prefix's.
    const fs::path exe = own_executable();
    std::vector<fs::path> candidates;
    if (!exe.empty()) {
      candidates.push_back(exe.parent_path() / "glimo_video.so");
      candidates.push_back((exe.parent_path() / GLIMO_LIB_DIR_FROM_BIN / "glimo_video.so").lexically_normal());
    }
    candidates.push_back(fs::path(GLIMO_LIB_DIR) / "glimo_video.so");
    std::error_code ec;
    for (const fs::path& path : candidates) {
      if (!fs::exists(path, ec)) continue;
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
    failure = "no glimo_video.so in ";
    for (std::size_t i = 0; i < candidates.size(); ++i)
      failure += (i == 0 ? "" : i + 1 < candidates.size() ? ", " : " or ") + candidates[i].parent_path().string();
    return false;
  }();
  if (!loaded) why = failure;
  return create;
}

std::string container_missing(VideoContainer) { return {}; }

}  // namespace host
