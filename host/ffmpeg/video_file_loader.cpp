// The video file's front: the container a name asks for, the checks that need no encoder, and
// the encoders' module behind the output contract.
#include "host/ffmpeg/video_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/ffmpeg/video_module.h"
#include "host/output_file.h"
#include "pc/console.h"
#include "pc/quote.h"

namespace host {

namespace {

namespace fs = std::filesystem;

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

namespace {

// Bytes a second of the whole show at 640x480, and how much that grows for each pixel more:
// MKV 1.67 GB for the 405 s show (12.9 MB/s at 2880x2160, 17.1 MB/s at 4096x2304, measured
// about 100 s in, against 4.3 MB/s at 640x480 there); MP4 21.4 MB (0.76 and 0.93 MB/s against
// 59 kB/s); GIF 160 MB (4.0 MB/s at 4096x2304 against 0.40 MB/s).
struct Rate {
  double bytes_per_s;   // at 640x480
  double growth_per_px;  // relative growth per pixel beyond 640x480
};
constexpr Rate kRates[] = {
    {52.8e3, 1.6e-6},  // mp4
    {4.13e6, 3.3e-7},  // mkv
    {394e3, 1.0e-6},   // gif
};

std::string gigabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, bytes >= 1e9 ? "%.1f GB" : "%.0f MB", bytes >= 1e9 ? bytes / 1e9 : bytes / 1e6);
  return text;
}

}  // namespace

std::int64_t estimated_size(const VideoFileSettings& settings, std::int64_t until_ns) {
  const auto container = container_for(settings.path);
  if (!container) return 0;
  const Rate rate = kRates[int(*container)];
  const double px = double(settings.width) * settings.height, px640 = 640.0 * 480.0;
  // Smaller than the frame, a picture loses detail with its pixels; larger, it repeats dots, which
  // the encoders take for much less.
  const double scale = px <= px640 ? px / px640 : 1 + rate.growth_per_px * (px - px640);
  // No further than where the program ends: an --end beyond it adds nothing to the file.
  const std::int64_t end_ns = settings.end_ns < 0 ? until_ns : until_ns < 0 ? settings.end_ns : std::min(settings.end_ns, until_ns);
  const double seconds = std::max(0.0, double(end_ns - settings.start_ns) / 1e9);
  return std::int64_t(rate.bytes_per_s * scale * seconds);
}

std::string lacks_space(const VideoFileSettings& settings, std::int64_t until_ns) {
  if (until_ns < 0 && settings.end_ns < 0) return {};
  struct stat st {};
  if (::stat(settings.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return {};
  const fs::path dir = fs::path(settings.path).has_parent_path() ? fs::path(settings.path).parent_path() : ".";
  std::error_code ec;
  const fs::space_info space = fs::space(dir, ec);
  if (ec) return {};
  // The file it replaces goes only once the new one is whole: both are there at the end.
  const double free_bytes = double(space.available);
  const double needed = double(estimated_size(settings, until_ns));
  if (free_bytes >= needed) return {};
  return "not enough space for " + pc::quoted(settings.path) + ": it takes about " + gigabytes(needed) +
         " (an estimate), and " + gigabytes(free_bytes) + " are free there";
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
  if (const std::string missing = container_missing(*container); !missing.empty()) {
    error = "cannot write " + name + ": this build writes " + missing;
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
  in_module.program_name = pc::program_name();
  std::unique_ptr<VideoFile> file(create_in_module(in_module, *container, error));
  if (!file) return nullptr;
  return std::make_unique<OutputVideoFile>(std::move(out), std::move(file));
}

}  // namespace host
