// The bytes of a state, little-endian: "GLIMOSTA", the format's version, the program, the frame,
// the number of keys, then each key's time and byte; zeros to the fixed size.
#include "libretro/state.h"

#include <cstring>

#include "pc/machine.h"

namespace libretro {

namespace {

constexpr char kMagic[8] = {'G', 'L', 'I', 'M', 'O', 'S', 'T', 'A'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeader = sizeof kMagic + 4 + 4 + 8 + 4;
constexpr std::size_t kKey = 8 + 1;

void put(unsigned char*& p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) *p++ = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t get(const unsigned char*& p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t(*p++) << (8 * i);
  return v;
}

}  // namespace

std::size_t state_size() { return kHeader + kStateKeys * kKey; }

bool write_state(const State& state, void* data, std::size_t size) {
  if (size < state_size() || state.keys.size() > kStateKeys) return false;
  std::memset(data, 0, size);
  auto* p = static_cast<unsigned char*>(data);
  std::memcpy(p, kMagic, sizeof kMagic);
  p += sizeof kMagic;
  put(p, kVersion, 4);
  put(p, state.program, 4);
  put(p, std::uint64_t(state.frame), 8);
  put(p, state.keys.size(), 4);
  for (const auto& [at, key] : state.keys) {
    put(p, std::uint64_t(at), 8);
    put(p, std::uint8_t(key), 1);
  }
  return true;
}

std::optional<State> read_state(const void* data, std::size_t size) {
  if (size < kHeader) return std::nullopt;
  const auto* p = static_cast<const unsigned char*>(data);
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0) return std::nullopt;
  p += sizeof kMagic;
  if (get(p, 4) != kVersion) return std::nullopt;
  State s;
  s.program = std::uint32_t(get(p, 4));
  s.frame = std::int64_t(get(p, 8));
  const std::uint64_t keys = get(p, 4);
  if (s.frame < -1 || keys > kStateKeys || size < kHeader + keys * kKey) return std::nullopt;
  std::int64_t last = 0;
  for (std::uint64_t i = 0; i < keys; ++i) {
    const std::int64_t at = std::int64_t(get(p, 8));
    const int key = int(get(p, 1));
    // In time order, none after the frame the state stands at.
    if (at < last || at > (s.frame >= 0 ? pc::frame_start_ns(s.frame) : 0)) return std::nullopt;
    last = at;
    s.keys.emplace_back(at, key);
  }
  return s;
}

}  // namespace libretro
