// The VGA's register set by name: the ports, the index of each register in its block, the bits
// that matter, and the fields that more than one part of the model decodes (the CPU side in
// vga.cpp, scan-out in vga_compose.cpp, the video BIOS).
#pragma once

#include <array>
#include <cstdint>

namespace pc::vga {

namespace port {
inline constexpr std::uint16_t kAttrIndexData = 0x3C0;  // write: index, then data, in turn
inline constexpr std::uint16_t kAttrRead = 0x3C1;
inline constexpr std::uint16_t kMiscWrite = 0x3C2;
inline constexpr std::uint16_t kSeqIndex = 0x3C4;
inline constexpr std::uint16_t kSeqData = 0x3C5;
inline constexpr std::uint16_t kPelMask = 0x3C6;
inline constexpr std::uint16_t kDacReadIndex = 0x3C7;  // read: the DAC state
inline constexpr std::uint16_t kDacWriteIndex = 0x3C8;
inline constexpr std::uint16_t kDacData = 0x3C9;
inline constexpr std::uint16_t kMiscRead = 0x3CC;
inline constexpr std::uint16_t kGcIndex = 0x3CE;
inline constexpr std::uint16_t kGcData = 0x3CF;
inline constexpr std::uint16_t kCrtcIndex = 0x3D4;
inline constexpr std::uint16_t kCrtcData = 0x3D5;
inline constexpr std::uint16_t kInputStatus1 = 0x3DA;  // read; also resets the attribute flip-flop
}  // namespace port

namespace seq {
enum : std::uint8_t { kReset, kClockingMode, kMapMask, kCharacterMap, kMemoryMode, kCount };
inline constexpr std::uint8_t kIndexBits = 0x07;
inline constexpr std::uint8_t kChain4 = 0x08;  // in kMemoryMode
}  // namespace seq

namespace gc {
enum : std::uint8_t {
  kSetReset,
  kEnableSetReset,
  kColorCompare,
  kDataRotate,  // bits 0-2 rotate count, bits 3-4 logical function
  kReadMapSelect,
  kGraphicsMode,  // bits 0-1 write mode, bit 3 read mode
  kMiscellaneous,
  kColorDontCare,
  kBitMask,
  kCount
};
inline constexpr std::uint8_t kIndexBits = 0x0F;
inline constexpr std::uint8_t kReadMode1 = 0x08;  // in kGraphicsMode
}  // namespace gc

namespace crtc {
enum : std::uint8_t {
  kHorizontalTotal,
  kHorizontalDisplayEnd,
  kStartHorizontalBlanking,
  kEndHorizontalBlanking,
  kStartHorizontalRetrace,
  kEndHorizontalRetrace,
  kVerticalTotal,
  kOverflow,
  kPresetRowScan,
  kMaxScanLine,
  kCursorStart,
  kCursorEnd,
  kStartAddressHigh,
  kStartAddressLow,
  kCursorLocationHigh,
  kCursorLocationLow,
  kVerticalRetraceStart,
  kVerticalRetraceEnd,
  kVerticalDisplayEnd,
  kOffset,
  kUnderlineLocation,
  kStartVerticalBlanking,
  kEndVerticalBlanking,
  kModeControl,
  kLineCompare,
  kCount
};
inline constexpr std::uint8_t kIndexBits = 0x1F;
inline constexpr std::uint8_t kProtect = 0x80;  // in kVerticalRetraceEnd: 00h-07h read-only
inline constexpr std::uint8_t kLineCompareBit8 = 0x10;  // in kOverflow; writable under kProtect
}  // namespace crtc

namespace attr {
enum : std::uint8_t {
  kPalette0,
  kPalette15 = 0x0F,
  kModeControl,  // bit 0: graphics (0 is text)
  kOverscanColor,
  kColorPlaneEnable,
  kHorizontalPanning,
  kColorSelect,
  kCount
};
inline constexpr std::uint8_t kIndexBits = 0x1F;
// Index bit 5 (palette address source): 1 hands the palette to the display, which shows the
// picture; 0 lets the CPU load palette registers 00h-0Fh while the screen shows the overscan.
inline constexpr std::uint8_t kPaletteAddressSource = 0x20;
inline constexpr std::uint8_t kGraphics = 0x01;  // in kModeControl
}  // namespace attr

// How scan-out counts memory addresses: each address unit of a row is one, two or four bytes.
enum class AddressSize : std::uint8_t { byte, word, doubleword };

// Every register of the adapter, the index registers and the DAC's own state included: what
// the CPU side keeps and what scan-out reads.
struct Registers {
  std::array<std::uint8_t, seq::kCount> seq{};
  std::array<std::uint8_t, gc::kCount> gc{};
  std::array<std::uint8_t, crtc::kCount> crtc{};
  std::array<std::uint8_t, attr::kCount> attr{};
  std::uint8_t misc = 0;
  std::uint8_t seq_index = 0, gc_index = 0, crtc_index = 0, attr_index = 0;
  bool attr_flipflop_data = false;  // the next 3C0h write is data, not an index

  std::array<std::uint8_t, 768> dac{};  // 6-bit red, green, blue per entry
  std::uint8_t pel_mask = 0xFF;
  std::uint8_t dac_write_index = 0, dac_read_index = 0;
  std::uint8_t dac_write_step = 0, dac_read_step = 0;  // component 0-2 of the current entry
  std::array<std::uint8_t, 3> dac_write_latch{};       // an entry changes once all three arrived
  // 3C7h read: 0 after a write index was set (DAC in write mode), 3 after a read index.
  std::uint8_t dac_state = 0;

  // The CRTC fields scan-out reads.
  std::uint16_t display_start() const {
    return std::uint16_t(crtc[crtc::kStartAddressHigh] << 8 | crtc[crtc::kStartAddressLow]);
  }
  // Address units from one row's start to the next (the offset register counts pairs).
  std::uint16_t row_pitch() const { return std::uint16_t(crtc[crtc::kOffset] * 2); }
  // 10 bits: 18h, bit 8 in overflow bit 4, bit 9 in maximum scan line bit 6.
  std::uint16_t line_compare() const {
    return std::uint16_t(crtc[crtc::kLineCompare] | (crtc[crtc::kOverflow] & 0x10) << 4 |
                         (crtc[crtc::kMaxScanLine] & 0x40) << 3);
  }
  // 10 bits: 12h, bit 8 in overflow bit 1, bit 9 in overflow bit 6.
  std::uint16_t vertical_display_end() const {
    return std::uint16_t(crtc[crtc::kVerticalDisplayEnd] | (crtc[crtc::kOverflow] & 0x02) << 7 |
                         (crtc[crtc::kOverflow] & 0x40) << 3);
  }
  int max_scan_line() const { return crtc[crtc::kMaxScanLine] & 0x1F; }
  bool scan_doubled() const { return (crtc[crtc::kMaxScanLine] & 0x80) != 0; }
  // Scan lines one memory row lasts.
  int lines_per_row() const { return (max_scan_line() + 1) * (scan_doubled() ? 2 : 1); }
  // Doubleword mode (underline location bit 6) wins over the byte/word choice (mode bit 6).
  AddressSize address_size() const {
    if (crtc[crtc::kUnderlineLocation] & 0x40) return AddressSize::doubleword;
    return (crtc[crtc::kModeControl] & 0x40) ? AddressSize::byte : AddressSize::word;
  }
  // In word mode the counter bit that wraps into address bit 0: 15 or 13 (mode bit 5).
  int word_wrap_bit() const { return (crtc[crtc::kModeControl] & 0x20) ? 15 : 13; }

  // What the attribute controller and DAC do to each pixel.
  bool picture_on() const { return (attr_index & attr::kPaletteAddressSource) != 0; }
  bool graphics() const { return (attr[attr::kModeControl] & attr::kGraphics) != 0; }
  // Colour plane enable masks both 4-bit halves of a 256-colour pixel; the PEL mask the whole.
  std::uint8_t pixel_mask() const {
    return std::uint8_t((attr[attr::kColorPlaneEnable] & 0x0F) * 0x11 & pel_mask);
  }

  // The CPU side's fields.
  bool chain4() const { return (seq[seq::kMemoryMode] & seq::kChain4) != 0; }
  int write_mode() const { return gc[gc::kGraphicsMode] & 3; }
  bool read_mode1() const { return (gc[gc::kGraphicsMode] & gc::kReadMode1) != 0; }
  int read_map() const { return gc[gc::kReadMapSelect] & 3; }
  int rotate_count() const { return gc[gc::kDataRotate] & 7; }
  int logical_function() const { return (gc[gc::kDataRotate] >> 3) & 3; }
  bool crtc_protected() const { return (crtc[crtc::kVerticalRetraceEnd] & crtc::kProtect) != 0; }
};

}  // namespace pc::vga
