// The modelled video BIOS ROM: its 8 x 16 character set and the segment it lives in.
#pragma once

#include <array>
#include <cstdint>

namespace pc::bios {

inline constexpr std::uint16_t kRomSegment = 0xC000;
// Offset of the 8 x 16 set within the ROM segment, as INT 10h AX=1130h BH=6 returns it.
inline constexpr std::uint16_t kFont8x16Offset = 0x5000;

extern const std::array<std::uint8_t, 4096> kRomFont8x16;

// The 64 KiB image of segment C000h.
const std::array<std::uint8_t, 65536>& rom_image();

}  // namespace pc::bios
