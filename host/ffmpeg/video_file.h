// A video file of the run, written through FFmpeg's libraries as the frames and the sound come:
// MP4 (H.264 and AAC) for video sites, Matroska (FFV1 and FLAC) lossless, or an animated GIF.
// Pixels are scaled nearest-neighbour to the size asked for, so each dot stays a sharp block.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/sink.h"

namespace host {

enum class VideoContainer {
  mp4,  // H.264 (yuv420p, full range, BT.709) and AAC at 48 kHz
  mkv,  // FFV1 (bgr0: every frame the exact picture) and FLAC at the mix rate (the exact sound)
  gif,  // every second frame, 256 colours of the frame's own palette, no sound
};

// The container a file name asks for by its extension (.mp4, .mkv, .gif, any case).
std::optional<VideoContainer> container_for(const std::string& path);
// Why this build cannot write `container` (empty when it can).
std::string container_missing(VideoContainer container);

// The largest picture a video file takes: H.264's largest frame for level 5.2 (36864
// macroblocks, 4096x2304), which hardware decoders play; the encoders' buffers for it fit in
// the memory of an ordinary machine (the README gives the peak measured).
inline constexpr int kVideoMaxSide = 4096;
inline constexpr std::int64_t kVideoMaxPixels = std::int64_t(4096) * 2304;

struct VideoFileSettings {
  std::string path;  // the name asked for
  int width = 640;  // the picture's size in the file
  int height = 480;
  // The file holds the show from the frame shown at start_ns up to end_ns (exclusive;
  // negative: to the end of the run).
  std::int64_t start_ns = 0;
  std::int64_t end_ns = -1;
  // The name the module opens: the output file's hidden one beside `path`, and the program's
  // name for its messages (create() sets both).
  std::string open_path = {};
  std::string program_name = {};
};

// A measured estimate of the size the file of `settings` reaches when the run ends at `until_ns`
// (its end_ns when that is earlier or `until_ns` is below 0, not known), in bytes: the show's average rate at 640x480 for the container,
// grown with the picture's size as measured at 2880x2160 and 4096x2304 (the README has the
// figures).
std::int64_t estimated_size(const VideoFileSettings& settings, std::int64_t until_ns);

// Why the file of `settings` will not fit where it goes: the estimate against the file system's
// free space, both named; empty when it fits (or goes to a device, or the free space is unknown,
// or the run's length is: `until_ns` below 0 and no end_ns).
std::string lacks_space(const VideoFileSettings& settings, std::int64_t until_ns);

// The video file is written by a module of its own (glimo_video.so, on FFmpeg's libraries),
// loaded on the first create(): a run without one never loads FFmpeg.
class VideoFile : public FrameSink, public SoundSink {
 public:
  // Creates the file, as an output file: written under a hidden name beside `settings.path`
  // and given that name only once finished. nullptr, with `error` naming the file and the
  // reason, when it cannot be written or the settings do not suit the container.
  static std::unique_ptr<VideoFile> create(const VideoFileSettings& settings, std::string& error);
  // A file never finished is removed (a file of its name stays as it was).
  ~VideoFile() override = default;

  // Flushes the encoders and completes the file. On failure returns false with the reason in
  // `error` and removes the file. A file that got no picture is removed too (true, unless the
  // encoders or the file failed before the first picture: then false with the cause).
  virtual bool finish(std::string& error) = 0;

  // The frame boundary the file starts at.
  virtual std::int64_t first_frame() const = 0;
  // Pictures written so far. (A file that got none is no video: drop it rather than finish.)
  virtual std::int64_t frames() const = 0;
};

// The video module's one entry point: what VideoFile::create asks of it, for settings whose
// container is known and fits them.
using CreateVideoFile = VideoFile* (*)(const VideoFileSettings& settings, VideoContainer container,
                                       std::string& error);
inline constexpr const char* kCreateVideoFileSymbol = "glimo_create_video_file";

}  // namespace host
