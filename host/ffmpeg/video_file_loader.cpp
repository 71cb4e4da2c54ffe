// The video file's front: the container a name asks for, the checks that need no encoder, and
// the video module, loaded on first use from beside the executable or from where it is
// installed.
#include "host/ffmpeg/video_file.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace host {

namespace {

namespace fs = std::filesystem;

// The module's entry point; nullptr with the loader's reason in `why`.
CreateVideoFile video_module(std::string& why) {
  static CreateVideoFile create = nullptr;
  static std::string failure;
  static const bool loaded = [] {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path candidates[] = {ec ? fs::path() : exe.parent_path() / "glimo_video.so",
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

}  // namespace

std::optional<VideoContainer> container_for(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".mp4") return VideoContainer::mp4;
  if (ext == ".mkv") return VideoContainer::mkv;
  if (ext == ".gif") return VideoContainer::gif;
  return std::nullopt;
}

std::unique_ptr<VideoFile> VideoFile::create(const VideoFileSettings& settings, std::string& error) {
  const auto container = container_for(settings.path);
  if (!container) {
    error = "cannot write " + settings.path + ": the name must end in .mp4, .mkv or .gif";
    return nullptr;
  }
  if (*container == VideoContainer::mp4 && (settings.width % 2 || settings.height % 2)) {
    error = "cannot write " + settings.path + ": H.264 in 4:2:0 wants an even width and height";
    return nullptr;
  }
  std::string why;
  const CreateVideoFile create_in_module = video_module(why);
  if (!create_in_module) {
    error = "cannot write " + settings.path + ": the video module cannot be loaded (" + why + ")";
    return nullptr;
  }
  return std::unique_ptr<VideoFile>(create_in_module(settings, *container, error));
}

}  // namespace host
