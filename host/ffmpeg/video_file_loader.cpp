// The video file's front: the container a name asks for, the checks that need no encoder, and
// the video module, loaded on first use from beside the executable or from where it is
// installed.
#include "host/ffmpeg/video_file.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "host/output_file.h"
#include "pc/quote.h"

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

// The module's file behind the output contract: it writes the hidden file, which takes the name
// asked for only when finished with a picture in it.
class OutputVideoFile final : public VideoFile {
 public:
  OutputVideoFile(std::unique_ptr<OutputFile> out, std::unique_ptr<VideoFile> file)
      : out_(std::move(out)), file_(std::move(file)), first_frame_(file_->first_frame()) {}
  ~OutputVideoFile() override {
    file_.reset();  // closes what the module has open before the file goes
  }
  // After finish() without a picture the module's file is gone: nothing more is wanted.
  bool wants(std::int64_t index) const override { return file_ && file_->wants(index); }
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool changed) override {
    file_->frame(index, frame, changed);
  }
  void sound_format(int rate_hz, int channels) override {
    if (file_) file_->sound_format(rate_hz, channels);
  }
  void sound(const std::int16_t* samples, std::size_t frames) override {
    if (file_) file_->sound(samples, frames);
  }
  std::int64_t first_frame() const override { return first_frame_; }
  std::int64_t frames() const override { return file_ ? file_->frames() : 0; }
  bool finish(std::string& error) override {
    // Without a picture there is no video: only a failure that came first (the file or the
    // encoders set up at the first frame) has something to say.
    if (file_->frames() == 0 && file_->wants(file_->first_frame())) {
      file_.reset();
      out_->discard();
      return true;
    }
    const bool pictures = file_->frames() > 0;
    const bool finished = file_->finish(error);
    if (finished && pictures) return out_->commit(error);
    out_->discard();
    return finished;
  }

 private:
  std::unique_ptr<OutputFile> out_;
  std::unique_ptr<VideoFile> file_;
  std::int64_t first_frame_;
};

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
  const std::string name = pc::quoted(settings.path);
  const auto container = container_for(settings.path);
  if (!container) {
    error = "cannot write " + name + ": the name must end in .mp4, .mkv or .gif";
    return nullptr;
  }
  if (*container == VideoContainer::mp4 && (settings.width % 2 || settings.height % 2)) {
    error = "cannot write " + name + ": H.264 in 4:2:0 wants an even width and height";
    return nullptr;
  }
  std::string why;
  const CreateVideoFile create_in_module = video_module(why);
  if (!create_in_module) {
    error = "cannot write " + name + ": the video module cannot be loaded (" + why + ")";
    return nullptr;
  }
  auto out = OutputFile::create(settings.path, why);
  if (!out) {
    error = "cannot write " + why;
    return nullptr;
  }
  VideoFileSettings in_module = settings;
  in_module.open_path = out->writing_path();
  std::unique_ptr<VideoFile> file(create_in_module(in_module, *container, error));
  if (!file) return nullptr;
  return std::make_unique<OutputVideoFile>(std::move(out), std::move(file));
}

}  // namespace host
