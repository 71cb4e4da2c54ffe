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

// The video fields of the BIOS data area (0040:0049 and 0040:0085), as at power-on: the
// colour text mode with its 8 x 16 font.
struct VideoData {
  std::uint8_t mode = 0x03;
  std::uint8_t char_height = 16;  // scan lines per character of the screen font
};
// The machine's own; a program load (pc::load_program) starts it afresh.
VideoData& video_data();

}  // namespace pc::bios
