// The sound files the program writes, read back: a 44-byte-header PCM WAV as host::WavFile
// writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace testing_support {

struct Wav {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::vector<std::int16_t> samples;  // interleaved
  std::size_t frames() const { return channels ? samples.size() / std::size_t(channels) : 0; }
};

inline Wav read_wav(const std::string& path) {
  const std::vector<std::uint8_t> b = read_bytes(path);
  Wav w;
  if (b.size() < 44) return w;
  auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + std::size_t(i)];
    return v;
  };
  w.channels = int(le(22, 2));
  w.rate = int(le(24, 4));
  w.bits = int(le(34, 2));
  const std::size_t data = le(40, 4);
  for (std::size_t i = 44; i + 1 < b.size() && i < 44 + data; i += 2) w.samples.push_back(std::int16_t(le(i, 2)));
  return w;
}

}  // namespace testing_support
