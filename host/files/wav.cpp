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

namespace host {

namespace {

void put_le(std::uint8_t* at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

void WavFile::sound_format(int rate_hz, int channels) {
  if (finished_ || file_ || failed_) return;
  rate_hz_ = rate_hz;
  channels_ = channels;
  std::string error;
  out_ = OutputFile::create(path_, error);
  if (out_) {
    const int fd = ::dup(out_->fd());
    file_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file_ && fd >= 0) ::close(fd);
    if (file_) write_header();
  }
  if (!file_ || failed_) {
    if (error.empty()) error = pc::quoted(path_) + ": " + std::strerror(errno);
    std::fprintf(stderr, "glimo: cannot create the sound file %s\n", error.c_str());
    if (file_) std::fclose(file_);
    file_ = nullptr;
    out_.reset();
    failed_ = true;
  }
}

void WavFile::write_header() {
  const std::uint64_t data = std::min<std::uint64_t>(frames_ * 2 * std::uint64_t(channels_), 0xFFFFFFFFu - 36);
  std::array<std::uint8_t, 44> h{};
  std::copy_n("RIFF", 4, h.begin());
  put_le(&h[4], std::uint32_t(36 + data), 4);
  std::copy_n("WAVEfmt ", 8, h.begin() + 8);
  put_le(&h[16], 16, 4);
  put_le(&h[20], 1, 2);  // PCM
  put_le(&h[22], std::uint32_t(channels_), 2);
  put_le(&h[24], std::uint32_t(rate_hz_), 4);
  put_le(&h[28], std::uint32_t(rate_hz_ * channels_ * 2), 4);
  put_le(&h[32], std::uint32_t(channels_ * 2), 2);
  put_le(&h[34], 16, 2);
  std::copy_n("data", 4, h.begin() + 36);
  put_le(&h[40], std::uint32_t(data), 4);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
}

void WavFile::sound(const std::int16_t* samples, std::size_t frames) {
  if (!file_ || failed_ || frames == 0) return;
  const std::size_t n = frames * std::size_t(channels_);
  std::vector<std::uint8_t> bytes(n * 2);
  for (std::size_t i = 0; i < n; ++i) put_le(&bytes[2 * i], std::uint16_t(samples[i]), 2);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  frames_ += frames;
}

bool WavFile::finish() {
  finished_ = true;
  if (!file_) return !failed_;
  if (!failed_) write_header();
  const bool closed = std::fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  std::string error;
  const bool ok = closed && out_->commit(error);
  out_.reset();
  if (!ok) {
    std::fprintf(stderr, "glimo: writing the sound file %s failed%s%s\n", pc::quoted(path_).c_str(),
                 error.empty() ? "" : ": ", error.c_str());
    failed_ = true;
  }
  return ok;
}

void WavFile::abandon() {
  finished_ = true;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  out_.reset();
}

}  // namespace host
