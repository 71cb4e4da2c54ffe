// A WAV file of 16-bit PCM written as it goes: the header is provisional until close, when
// the format (known only once sound first plays) and the sizes are filled in. A file that
// could not be written whole (a full disk) is removed at close rather than left half made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "host/sink.h"

namespace host {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { close(); }

  // Creates the file. False (and nothing open) when it cannot be created.
  bool open(const std::string& path);
  bool is_open() const { return file_ != nullptr; }
  void set_format(int rate_hz, int channels);
  // Appends `frames` frames of interleaved samples in the format set.
  void write(const std::int16_t* samples, std::size_t frames);
  std::uint64_t frames() const { return frames_; }
  // Completes the header and closes. False when a write failed along the way; a regular file
  // is removed then (a device such as /dev/full is only closed).
  bool close();

 private:
  void write_header();

  std::FILE* file_ = nullptr;
  std::string path_;
  bool regular_ = false;
  int rate_hz_ = 6000;
  int channels_ = 1;
  std::uint64_t frames_ = 0;
  bool failed_ = false;
};

// The sound of a run recorded to a WAV file, as one of the run's sound sinks. The file is
// created when the format is first known, so only once a tune has been read; the silence
// before the first sound comes to it as samples like the rest.
class WavFile final : public SoundSink {
 public:
  explicit WavFile(std::string path) : path_(std::move(path)) {}
  // Creates the file; when it cannot be, says so on standard error and records nothing.
  void sound_format(int rate_hz, int channels) override;
  void sound(const std::int16_t* samples, std::size_t frames) override { writer_.write(samples, frames); }
  // Completes the file. False (said on standard error) when it could not be created or written
  // whole; nothing of it is left then. Nothing recorded, no file, and true. Later sound
  // makes no new file over the finished one.
  bool finish();

 private:
  std::string path_;
  WavWriter writer_;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace host
