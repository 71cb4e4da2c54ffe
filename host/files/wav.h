// The sound of a run recorded to a WAV file of 16-bit PCM, as one of the run's sound sinks. The
// file is created when the format is first known, so only once a tune has been read; the
// silence before the first sound comes to it as samples like the rest. The header is
// provisional until finish(), which fills in the sizes. The file is an output file (written
// under a hidden name, renamed when whole): one that could not be written whole (a full disk)
// is removed rather than left half made, and a file of its name stays as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "host/output_file.h"
#include "host/sink.h"

namespace host {

class WavFile final : public SoundSink {
 public:
  explicit WavFile(std::string path) : path_(std::move(path)) {}
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;
  ~WavFile() override { finish(); }

  // Creates the file; when it cannot be, says so on standard error and records nothing.
  void sound_format(int rate_hz, int channels) override;
  // Appends `frames` frames of interleaved samples in the format given.
  void sound(const std::int16_t* samples, std::size_t frames) override;
  // Completes the file. False (said on standard error) when it could not be created or written
  // whole; nothing of it is left then (a device such as /dev/full is only closed). Nothing
  // recorded, no file, and true. Later sound makes no new file over the finished one.
  bool finish();
  // Drops what was recorded: the file of its name stays as it was.
  void abandon();

 private:
  void write_header();

  std::string path_;
  std::unique_ptr<OutputFile> out_;
  std::FILE* file_ = nullptr;
  int rate_hz_ = 0;
  int channels_ = 1;
  std::uint64_t frames_ = 0;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace host
