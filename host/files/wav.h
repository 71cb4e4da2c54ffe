// The sound of a run recorded to a WAV file of 16-bit PCM, as one of the run's sound sinks. The
// file is an output file, made when the run begins (so a file that cannot be made is refused
// before anything plays) and written under a hidden name, renamed when whole: one that could not
// be written whole (a full disk) is removed rather than left half made, and a file of its name
// stays as it was. Its header is written when the format is first known and completed with the
// sizes at finish(). A pipe or a device takes the streaming form instead, whose sizes say
// "unknown" (all ones), as they cannot be filled in afterwards there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/output_file.h"
#include "host/sink.h"

namespace host {

class WavFile final : public SoundSink {
 public:
  // The format of a run that played nothing.
  static constexpr int kSilenceRateHz = 44100;

  // Opens the file for `path`; nullptr with `error` naming it and the reason when it cannot be,
  // a terminal included (the samples would garble it).
  static std::unique_ptr<WavFile> create(const std::string& path, std::string& error);
  // Not finished: discarded.
  ~WavFile() override { abandon(); }
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // Writes the header; later calls are ignored (every run gives the same format).
  void sound_format(int rate_hz, int channels) override;
  // Appends `frames` frames of interleaved samples in the format given.
  void sound(const std::int16_t* samples, std::size_t frames) override;
  // Records afresh from sample 0, for a run begun again from its start: a file starts over, while
  // a pipe or a device, where nothing written can be taken back, drops what it already has of the
  // new run and goes on from there.
  void restart();
  // Completes the file for a run that ended at `end_ns` of its clock. False (said on standard
  // error, with the reason) when it could not be written whole; nothing of it is left then (a
  // device such as /dev/full is only closed). A run that never played a sound gets its silence
  // up to `end_ns`, at kSilenceRateHz in one channel.
  bool finish(std::int64_t end_ns);
  // Drops what was recorded: the file of its name stays as it was.
  void abandon();

 private:
  WavFile() = default;
  void write_header();
  void fail();

  std::unique_ptr<OutputStream> stream_;
  int rate_hz_ = 0;  // 0 until the format is known
  int channels_ = 1;
  std::uint64_t frames_ = 0;  // written after the header
  std::uint64_t skip_ = 0;    // of the next samples, dropped (a restarted pipe or device)
  int errno_ = 0;             // of the first write that failed
};

}  // namespace host
