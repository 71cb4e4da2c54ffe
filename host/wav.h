// A WAV file of 16-bit PCM written as it goes: the header is provisional until close, when
// the format (known only once sound first plays) and the sizes are filled in. A file that
// could not be written whole (a full disk) is removed at close rather than left half made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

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
  void write_silence(std::size_t frames);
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

}  // namespace host
