// WAV writing: RIFF header, "fmt " chunk for PCM, "data" chunk, little-endian throughout.
#include "host/files/wav.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pc/quote.h"
#include "pc/console.h"
#include "pc/sound.h"

namespace host {

namespace {

// Shifting the value instead of copying its memory gives the same bytes on a host of either byte
// order: 0xAC44 in 2 bytes becomes 44 AC.
void put_le(std::uint8_t* at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = std::uint8_t(v >> (8 * i));
}

// The sizes of a stream whose length is not known: what readers take for "up to the end".
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFFu;

}  // namespace

std::unique_ptr<WavFile> WavFile::create(const std::string& path, std::string& error) {
  std::unique_ptr<WavFile> wav(new WavFile);
  if (!(wav->stream_ = OutputStream::create(path, error))) return nullptr;
  if (wav->stream_->output().direct() && ::isatty(wav->stream_->output().fd())) {
    error = pc::quoted(path) + ": it is a terminal";
    return nullptr;
  }
  return wav;
}

// Keeps the first error only, so it has to run right after the failing call, while errno is still
// that call's. EIO stands in for an errno of 0, as a nonzero errno_ is what stops all later
// writing.
void WavFile::fail() {
  if (errno_ == 0) errno_ = errno != 0 ? errno : EIO;
}

void WavFile::sound_format(int rate_hz, int channels) {
  if (!stream_ || errno_ != 0 || rate_hz_ != 0) return;
  rate_hz_ = rate_hz;
  channels_ = channels;
  write_header();
}

void WavFile::write_header() {
  const bool streamed = stream_->output().direct();
  // Capped so that 36 + data still fits the 32-bit RIFF size. One second of 44100 Hz stereo gives
  // 176400 here and 176436 there.
  const std::uint64_t data = std::min<std::uint64_t>(frames_ * 2 * std::uint64_t(channels_), 0xFFFFFFFFu - 36);
  std::array<std::uint8_t, 44> h{};
  std::copy_n("RIFF", 4, h.begin());
  put_le(&h[4], streamed ? kUnknownSize : std::uint32_t(36 + data), 4);
  std::copy_n("WAVEfmt ", 8, h.begin() + 8);
  put_le(&h[16], 16, 4);
  put_le(&h[20], 1, 2);  // PCM
  put_le(&h[22], std::uint32_t(channels_), 2);
  put_le(&h[24], std::uint32_t(rate_hz_), 4);
  put_le(&h[28], std::uint32_t(rate_hz_ * channels_ * 2), 4);
  put_le(&h[32], std::uint32_t(channels_ * 2), 2);
  put_le(&h[34], 16, 2);
  std::copy_n("data", 4, h.begin() + 36);
  put_le(&h[40], streamed ? kUnknownSize : std::uint32_t(data), 4);
  std::FILE* f = stream_->file();
  // Only a file is rewound: finish() comes here a second time to write the sizes over the first
  // header.
  if ((!streamed && std::fseek(f, 0, SEEK_SET) != 0) || std::fwrite(h.data(), 1, h.size(), f) != h.size()) fail();
}

void WavFile::sound(const std::int16_t* samples, std::size_t frames) {
  if (!stream_ || errno_ != 0 || rate_hz_ == 0) return;
  // After a restart with 1000 frames already sent, a block of 600 is dropped whole and leaves
  // skip_ at 400; the next 600 lose 400 and the last 200 are written.
  const std::size_t skipped = std::size_t(std::min<std::uint64_t>(skip_, frames));
  skip_ -= skipped;
  samples += skipped * std::size_t(channels_);
  frames -= skipped;
  if (frames == 0) return;
  const std::size_t n = frames * std::size_t(channels_);
  std::vector<std::uint8_t> bytes(n * 2);
  for (std::size_t i = 0; i < n; ++i) put_le(&bytes[2 * i], std::uint16_t(samples[i]), 2);
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_->file()) != bytes.size()) fail();
  frames_ += frames;
}

void WavFile::restart() {
  if (!stream_ || errno_ != 0) return;
  if (stream_->output().direct()) {
    // frames_ stays, being what the reader already has, so another restart skips the right amount
    // again.
    skip_ = frames_;
    return;
  }
  std::FILE* f = stream_->file();
  // Flushed before the cut, or samples still buffered would land in the emptied file.
  if (std::fflush(f) != 0 || ::ftruncate(::fileno(f), 0) != 0 || std::fseek(f, 0, SEEK_SET) != 0) fail();
  frames_ = 0;
  // Lets the next sound_format() through, which writes the header anew.
  rate_hz_ = 0;
}

bool WavFile::finish(std::int64_t end_ns) {
  if (!stream_) return errno_ == 0;
  if (errno_ == 0 && rate_hz_ == 0) {
    sound_format(kSilenceRateHz, 1);
    const std::vector<std::int16_t> silence(std::size_t(kSilenceRateHz), 0);
    // Goes out in blocks of up to a second: 100000 frames as 44100, 44100 and 11800. A failed
    // write ends the loop.
    for (std::int64_t left = pc::sound::frames_before(end_ns, kSilenceRateHz); left > 0 && errno_ == 0;) {
      const std::size_t n = std::size_t(std::min<std::int64_t>(left, std::int64_t(silence.size())));
      sound(silence.data(), n);
      left -= std::int64_t(n);
    }
  }
  std::string error;
  bool ok = true;
  if (errno_ == 0 && !stream_->output().direct()) write_header();
  if (errno_ != 0) {
    error = pc::quoted(stream_->output().path()) + ": " + std::strerror(errno_);
    std::string closing;
    // The closing error has its own string, so the reason reported stays the first failure's.
    stream_->finish(false, closing);
    ok = false;
  } else if (!stream_->finish(true, error)) {
    ok = false;
    // Makes a repeated finish(), which finds no stream, return false again.
    errno_ = EIO;
  }
  stream_.reset();
  if (!ok) pc::say("writing the sound file failed: %s", error.c_str());
  return ok;
}

void WavFile::abandon() { stream_.reset(); }

}  // namespace host
