// A writer of four-channel MOD files (31 instruments, 1084-byte header, 64-row patterns):
// 8-bit signed samples, patterns of notes and effects, the order list. Header-only, so the
// composer of the default tune and the tests that build their own modules share it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace modwriter {

// Amiga periods of finetune 0 for the three octaves a MOD uses: index 0 = C-1 ... 35 = B-3.
inline constexpr std::array<std::uint16_t, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

// Sample rate at which a sample sounds at its own pitch when played as C-2 (period 428) on a
// PAL machine: 7093789.2 / (2 * 428).
inline constexpr double kC2Hz = 8287.14;

inline constexpr int kNoNote = -1;

// Note index from "C-2", "F#1", "A-3"; kNoNote for anything else.
inline int note(const std::string& name) {
  static const char* const kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  if (name.size() != 3 || name[2] < '1' || name[2] > '3') return kNoNote;
  for (int i = 0; i < 12; ++i)
    if (name.compare(0, 2, kNames[i]) == 0) return (name[2] - '1') * 12 + i;
  return kNoNote;
}

struct Cell {
  int note = kNoNote;        // index into kPeriods, or kNoNote
  int instrument = 0;        // 1-31, 0 = none
  int effect = 0;            // 0-15
  int param = 0;             // 0-255
};

struct Sample {
  std::string name;
  std::vector<std::int8_t> data;  // even length (MOD lengths count 16-bit words)
  int volume = 64;
  int loop_start = 0;             // bytes, even
  int loop_length = 0;            // bytes, even; 0 = no loop
};

using Pattern = std::array<std::array<Cell, 4>, 64>;

struct Module {
  std::string title;
  std::vector<Sample> samples;    // up to 31: instrument n is samples[n - 1]
  std::vector<Pattern> patterns;
  std::vector<int> orders;        // song positions, pattern numbers
  int restart = 0;
  std::array<char, 4> signature = {'M', '.', 'K', '.'};
  int channels = 4;               // 4 for a true MOD; other counts only for test files
};

namespace detail {
inline void put16(std::vector<std::uint8_t>& out, std::size_t at, unsigned v) {
  out[at] = std::uint8_t(v >> 8);
  out[at + 1] = std::uint8_t(v & 0xFF);
}
inline void put_text(std::vector<std::uint8_t>& out, std::size_t at, const std::string& s, std::size_t width) {
  for (std::size_t i = 0; i < width && i < s.size(); ++i) out[at + i] = std::uint8_t(s[i]);
}
}  // namespace detail

// The module as bytes. A pattern's channels beyond the fourth (test files only) stay empty.
inline std::vector<std::uint8_t> to_bytes(const Module& m) {
  if (m.samples.size() > 31 || m.orders.size() > 128 || m.patterns.size() > 128 || m.channels < 1)
    throw std::invalid_argument("module too large");
  std::vector<std::uint8_t> out(1084, 0);
  detail::put_text(out, 0, m.title, 20);
  // Every slot without a loop, empty ones included, says so with a loop of one word.
  for (std::size_t i = 0; i < 31; ++i) detail::put16(out, 20 + 30 * i + 28, 1u);
  for (std::size_t i = 0; i < m.samples.size(); ++i) {
    const Sample& s = m.samples[i];
    if (s.data.size() % 2 != 0 || s.data.size() > 131070) throw std::invalid_argument("bad sample length");
    const std::size_t at = 20 + 30 * i;
    detail::put_text(out, at, s.name, 22);
    detail::put16(out, at + 22, unsigned(s.data.size() / 2));
    out[at + 24] = 0;  // finetune
    out[at + 25] = std::uint8_t(std::clamp(s.volume, 0, 64));
    detail::put16(out, at + 26, unsigned(s.loop_start / 2));
    detail::put16(out, at + 28, s.loop_length > 0 ? unsigned(s.loop_length / 2) : 1u);
  }
  out[950] = std::uint8_t(m.orders.size());
  out[951] = std::uint8_t(m.restart);
  for (std::size_t i = 0; i < m.orders.size(); ++i) out[952 + i] = std::uint8_t(m.orders[i]);
  for (int i = 0; i < 4; ++i) out[1080 + i] = std::uint8_t(m.signature[std::size_t(i)]);

  for (const Pattern& p : m.patterns) {
    for (const auto& row : p) {
      for (int c = 0; c < m.channels; ++c) {
        const Cell cell = c < 4 ? row[std::size_t(c)] : Cell{};
        const unsigned period = cell.note == kNoNote ? 0u : kPeriods.at(std::size_t(cell.note));
        out.push_back(std::uint8_t((cell.instrument & 0xF0) | (period >> 8)));
        out.push_back(std::uint8_t(period & 0xFF));
        out.push_back(std::uint8_t(((cell.instrument & 0x0F) << 4) | (cell.effect & 0x0F)));
        out.push_back(std::uint8_t(cell.param));
      }
    }
  }
  for (const Sample& s : m.samples)
    for (std::int8_t v : s.data) out.push_back(std::uint8_t(v));
  return out;
}

inline void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

// A minimal playable module: one looped square wave, pattern 0 holding a note on channel 1 at
// row 0 (with `effect`/`param`), repeated over `positions` song positions.
inline Module tone_module(int positions = 1, int effect = 0, int param = 0) {
  Module m;
  m.title = "tone";
  Sample s;
  s.name = "square";
  for (int i = 0; i < 32; ++i) s.data.push_back(std::int8_t(i < 16 ? 100 : -100));
  s.loop_start = 0;
  s.loop_length = 32;
  m.samples.push_back(s);
  Pattern p{};
  p[0][0] = Cell{note("C-2"), 1, effect, param};
  m.patterns.push_back(p);
  m.orders.assign(std::size_t(positions), 0);
  return m;
}

}  // namespace modwriter
