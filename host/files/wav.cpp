// WAV writing: RIFF header, "fmt " chunk for PCM, "data" chunk, little-endian throughout.
#include "host/files/wav.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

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
  file_ = std::fopen(path_.c_str(), "wb");
  if (file_) {
    struct stat st {};
    regular_ = ::fstat(::fileno(file_), &st) == 0 && S_ISREG(st.st_mode);
    write_header();
  }
  if (!file_ || failed_) {
    std::fprintf(stderr, "glimo: cannot create the sound file '%s'\n", path_.c_str());
    if (file_) std::fclose(file_);
    if (file_ && regular_) std::remove(path_.c_str());
    file_ = nullptr;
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
  const bool ok = std::fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  if (!ok) {
    if (regular_) std::remove(path_.c_str());
    std::fprintf(stderr, "glimo: writing the sound file '%s' failed\n", path_.c_str());
    failed_ = true;
  }
  return ok;
}

}  // namespace host
