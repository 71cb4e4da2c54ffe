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
  kDataRotate,
  kReadMapSelect,
  kGraphicsMode,
  kMiscellaneous,
  kColorDontCare,
  kBitMask,
  kCount
};
inline constexpr std::uint8_t kIndexBits = 0x0F;
inline constexpr std::uint8_t kPlaneBits = 0x0F;  // one a plane: set/reset, its enable, colour compare, don't care
inline constexpr std::uint8_t kRotateCountBits = 0x07;       // in kDataRotate
inline constexpr std::uint8_t kLogicalFunctionBits = 0x18;   // in kDataRotate
inline constexpr std::uint8_t kReadMapBits = 0x03;           // in kReadMapSelect
inline constexpr std::uint8_t kWriteModeBits = 0x03;         // in kGraphicsMode
inline constexpr std::uint8_t kReadMode1 = 0x08;             // in kGraphicsMode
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
// In kOverflow: the ninth and tenth bits of the 10-bit fields (line compare's bit 8 writable
// under kProtect).
inline constexpr std::uint8_t kVerticalDisplayEndBit8 = 0x02;
inline constexpr std::uint8_t kLineCompareBit8 = 0x10;
inline constexpr std::uint8_t kVerticalDisplayEndBit9 = 0x40;
// In kMaxScanLine.
inline constexpr std::uint8_t kMaxScanLineBits = 0x1F;
inline constexpr std::uint8_t kLineCompareBit9 = 0x40;
inline constexpr std::uint8_t kScanDoubling = 0x80;
inline constexpr std::uint8_t kDoublewordMode = 0x40;  // in kUnderlineLocation
// In kModeControl: the counter bit that word mode wraps into address bit 0 (15, else 13), and
// byte mode.
inline constexpr std::uint8_t kAddressWrap = 0x20;
inline constexpr std::uint8_t kByteMode = 0x40;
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
inline constexpr std::uint8_t kGraphics = 0x01;        // in kModeControl
inline constexpr std::uint8_t kColorPlaneBits = 0x0F;  // in kColorPlaneEnable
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
  // 10 bits: 18h, bit 8 in the overflow, bit 9 in the maximum scan line.
  std::uint16_t line_compare() const {
    return std::uint16_t(crtc[crtc::kLineCompare] | bit_of(crtc::kOverflow, crtc::kLineCompareBit8) << 8 |
                         bit_of(crtc::kMaxScanLine, crtc::kLineCompareBit9) << 9);
  }
  // 10 bits: 12h, bits 8 and 9 in the overflow.
  std::uint16_t vertical_display_end() const {
    return std::uint16_t(crtc[crtc::kVerticalDisplayEnd] | bit_of(crtc::kOverflow, crtc::kVerticalDisplayEndBit8) << 8 |
                         bit_of(crtc::kOverflow, crtc::kVerticalDisplayEndBit9) << 9);
  }
  int max_scan_line() const { return crtc[crtc::kMaxScanLine] & crtc::kMaxScanLineBits; }
  bool scan_doubled() const { return (crtc[crtc::kMaxScanLine] & crtc::kScanDoubling) != 0; }
  // Scan lines one memory row lasts.
  int lines_per_row() const { return (max_scan_line() + 1) * (scan_doubled() ? 2 : 1); }
  // Doubleword mode (underline location bit 6) wins over the byte/word choice (mode bit 6).
  AddressSize address_size() const {
    if (crtc[crtc::kUnderlineLocation] & crtc::kDoublewordMode) return AddressSize::doubleword;
    return (crtc[crtc::kModeControl] & crtc::kByteMode) ? AddressSize::byte : AddressSize::word;
  }
  // In word mode the counter bit that wraps into address bit 0: 15 or 13 (mode bit 5).
  int word_wrap_bit() const { return (crtc[crtc::kModeControl] & crtc::kAddressWrap) ? 15 : 13; }

  // What the attribute controller and DAC do to each pixel.
  bool picture_on() const { return (attr_index & attr::kPaletteAddressSource) != 0; }
  bool graphics() const { return (attr[attr::kModeControl] & attr::kGraphics) != 0; }
  // Colour plane enable masks both 4-bit halves of a 256-colour pixel; the PEL mask the whole.
  std::uint8_t pixel_mask() const {
    return std::uint8_t((attr[attr::kColorPlaneEnable] & attr::kColorPlaneBits) * 0x11 & pel_mask);
  }

  // The CPU side's fields.
  bool chain4() const { return (seq[seq::kMemoryMode] & seq::kChain4) != 0; }
  int write_mode() const { return gc[gc::kGraphicsMode] & gc::kWriteModeBits; }
  bool read_mode1() const { return (gc[gc::kGraphicsMode] & gc::kReadMode1) != 0; }
  int read_map() const { return gc[gc::kReadMapSelect] & gc::kReadMapBits; }
  int rotate_count() const { return gc[gc::kDataRotate] & gc::kRotateCountBits; }
  int logical_function() const { return (gc[gc::kDataRotate] & gc::kLogicalFunctionBits) >> 3; }
  bool crtc_protected() const { return (crtc[crtc::kVerticalRetraceEnd] & crtc::kProtect) != 0; }

 private:
  // One bit of a CRTC register, as 0 or 1.
  unsigned bit_of(std::uint8_t index, std::uint8_t bit) const { return (crtc[index] & bit) != 0; }
};

}  // namespace pc::vga
