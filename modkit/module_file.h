// A tune file as the kit takes it: read once and whole from one descriptor, checked on those
// bytes, and only then handed to libxmp, and only to its loaders for four-channel MOD modules.
// Shared by the kit and its fuzz target.
#pragma once

#include <xmp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace modkit {

// What modsetup reports in `stat`.
enum Status : std::int16_t { kPlaying = 0, kNotAMod = 1, kAlreadyPlaying = 2, kOutOfMemory = 4 };

// A module of four channels: 31 sample headers, song length, restart, 128 orders, signature.
inline constexpr std::size_t kHeaderBytes = 1084;
inline constexpr std::size_t kPatternBytes = 64 * 4 * 4;
// The largest such module is 1084 + 128 patterns + 31 samples of 128 KiB, about 4.2 MB. A
// file of more than twice that is no module of this kind, and the card's memory would not
// have held it.
inline constexpr std::size_t kMaxModuleBytes = 8u << 20;

// Reads the file named `name` into `bytes` and checks it. Anything but a regular file (a FIFO,
// a device, a directory) is refused at once, without waiting for data. Each of these says in
// `why`, when it refuses, what is wrong ("a directory", "cut short (...)").
Status read_module(const char* name, std::vector<std::uint8_t>& bytes, std::string* why = nullptr);
// The checks on a module's bytes: a whole header with a four-channel MOD signature and a song
// of 1 to 128 positions, and every pattern and sample byte it promises.
Status check_module(const std::vector<std::uint8_t>& bytes, std::string* why = nullptr);
// Patterns stored in the file: as many as the highest of all 128 orders names. `bytes` passed
// check_module.
int pattern_count(const std::vector<std::uint8_t>& bytes);
// With the volume slide switched off: Axy goes, and 5xy / 6xy keep only their tone
// portamento / vibrato part (3 and 4 with parameter 0 carry on the one under way). `bytes`
// passed check_module.
void strip_volume_slides(std::vector<std::uint8_t>& bytes);
// Loads checked bytes into `ctx` with libxmp's MOD loader; kNotAMod when libxmp would take
// them for another format or they do not load as four channels (nothing loaded then).
Status load_module(xmp_context ctx, const std::vector<std::uint8_t>& bytes, std::string* why = nullptr);

}  // namespace modkit
