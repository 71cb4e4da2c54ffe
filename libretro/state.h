// A save state: the run is repeatable, so a moment of it is the frame it stands at and the keys
// that came before, with the program they belong to. Loading one replays the program to that
// frame with those keys. The size is fixed (a frontend sizes its rewind buffer once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace libretro {

struct State {
  std::uint32_t program = 0;
  std::int64_t frame = -1;  // -1: loaded, no frame shown yet
  std::vector<std::pair<std::int64_t, int>> keys;  // time on the program's clock, byte
  bool operator==(const State&) const = default;
};

// Keys a state holds at most: more than anyone types into a show that ends at the first.
inline constexpr std::size_t kStateKeys = 4096;
std::size_t state_size();

// False when the keys do not fit or `size` is too small.
bool write_state(const State& state, void* data, std::size_t size);
// Nothing when the bytes are not a state of this core.
std::optional<State> read_state(const void* data, std::size_t size);

}  // namespace libretro
