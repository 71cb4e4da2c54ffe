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

struct VideoFileSettings {
  std::string path;
  int width = 640;  // the picture's size in the file
  int height = 480;
  // The file holds the show from the frame shown at start_ns up to end_ns (exclusive;
  // negative: to the end of the run).
  std::int64_t start_ns = 0;
  std::int64_t end_ns = -1;
};

class VideoFile final : public FrameSink, public SoundSink {
 public:
  // Creates the file. nullptr, with `error` naming the file and the reason, when it cannot be
  // written or the settings do not suit the container.
  static std::unique_ptr<VideoFile> create(const VideoFileSettings& settings, std::string& error);
  // A file never finished is removed.
  ~VideoFile() override;
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  bool wants(std::int64_t index) const override;
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool changed) override;
  void sound_format(int rate_hz, int channels) override;
  void sound(const std::int16_t* samples, std::size_t frames) override;

  // Flushes the encoders and completes the file. On failure returns false with the reason in
  // `error` and removes the file.
  bool finish(std::string& error);

  // The frame boundary the file starts at.
  std::int64_t first_frame() const;
  // Pictures written so far. (A file that got none is no video: drop it rather than finish.)
  std::int64_t frames() const;

 private:
  struct Impl;
  explicit VideoFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
