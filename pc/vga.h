// The modelled IBM VGA: registers, four 64 KiB planes with their latches, the DAC, and the CPU
// read/write path through the A000h window. Scan-out lives in vga_compose.cpp.
// A register write stores the raw value; the memory path reads the registers as they stand.
#pragma once

#include <array>
#include <cstdint>

namespace pc::vga {

inline constexpr std::uint32_t kPlaneSize = 65536;
inline constexpr int kWidth = 320;   // pixels of a composed frame
inline constexpr int kHeight = 480;  // scan lines of a composed frame

// Everything scan-out needs, copied at one instant so a frame is consistent.
struct Snapshot {
  std::array<std::array<std::uint8_t, kPlaneSize>, 4> planes{};
  std::array<std::uint8_t, 0x19> crtc{};
  std::array<std::uint8_t, 0x15> attr{};
  std::array<std::uint8_t, 9> gc{};
  std::array<std::uint8_t, 5> seq{};
  std::array<std::uint8_t, 768> dac{};  // 6-bit components
  std::uint8_t pel_mask = 0xFF;
  bool attr_palette_enabled = true;  // attribute index bit 5 (PAS): the picture is on
  bool graphics = false;             // false in text mode: nothing is composed
};

class Adapter {
 public:
  Adapter() { power_on(); }

  // State at power-on: text mode, registers cleared, DAC black.
  void power_on();
  // INT 10h AX=0013h: the standard register values of mode 13h and the default palette.
  void set_mode_13h();
  // INT 10h modes 0-3 (textmode): leaves graphics; nothing of the picture is composed then.
  void set_text_mode(std::uint8_t mode);
  bool graphics() const { return graphics_; }

  void port_write(std::uint16_t port, std::uint8_t value);
  std::uint8_t port_read(std::uint16_t port);
  // A read of 3DAh (input status 1) resets the attribute index/data flip-flop; the status bits
  // themselves depend on the beam and so on the clock, which the bus supplies.
  void reset_attribute_flipflop() { attr_flipflop_data_ = false; }

  // CPU access at A000:offset.
  void mem_write(std::uint16_t offset, std::uint8_t value);
  std::uint8_t mem_read(std::uint16_t offset);

  void snapshot(Snapshot& out) const;

  // Direct views for tests and the frame composer.
  std::uint8_t plane(int p, std::uint32_t offset) const { return planes_[p][offset & 0xFFFF]; }
  void set_plane(int p, std::uint32_t offset, std::uint8_t v) { planes_[p][offset & 0xFFFF] = v; }
  const std::array<std::uint8_t, kPlaneSize>& plane_bytes(int p) const { return planes_[p]; }
  std::uint8_t seq(int i) const { return seq_[i]; }
  std::uint8_t gc(int i) const { return gc_[i]; }
  std::uint8_t crtc(int i) const { return crtc_[i]; }
  std::uint8_t attr(int i) const { return attr_[i]; }
  std::uint8_t misc() const { return misc_; }
  std::uint8_t latch(int p) const { return latch_[p]; }
  // Component c (0 red, 1 green, 2 blue) of DAC entry i, 6 bits.
  std::uint8_t dac(int i, int c) const { return dac_[i * 3 + c]; }
  std::uint8_t dac_write_index() const { return dac_write_index_; }
  std::uint8_t dac_read_index() const { return dac_read_index_; }

  // Geometry the CRTC registers give, as scan-out reads them.
  std::uint16_t display_start() const { return std::uint16_t(crtc_[0x0C] << 8 | crtc_[0x0D]); }
  std::uint16_t line_compare() const;
  std::uint16_t vertical_display_end() const;

 private:
  void write_planes(std::uint32_t address, std::uint8_t mask, const std::uint8_t (&value)[4]);
  std::uint8_t alu(std::uint8_t value, std::uint8_t latch) const;

  std::array<std::array<std::uint8_t, kPlaneSize>, 4> planes_{};
  std::uint8_t latch_[4] = {};

  std::array<std::uint8_t, 5> seq_{};     // 3C4h/3C5h
  std::array<std::uint8_t, 9> gc_{};      // 3CEh/3CFh
  std::array<std::uint8_t, 0x19> crtc_{}; // 3D4h/3D5h
  std::array<std::uint8_t, 0x15> attr_{}; // 3C0h
  std::uint8_t misc_ = 0;                 // 3C2h write, 3CCh read
  std::uint8_t seq_index_ = 0, gc_index_ = 0, crtc_index_ = 0, attr_index_ = 0;
  bool attr_flipflop_data_ = false;

  std::array<std::uint8_t, 768> dac_{};
  std::uint8_t dac_write_index_ = 0, dac_read_index_ = 0;
  int dac_write_step_ = 0, dac_read_step_ = 0;
  std::uint8_t dac_write_latch_[3] = {};
  std::uint8_t pel_mask_ = 0xFF;
  // 3C7h read: 0 after a write index was set (DAC in write mode), 3 after a read index.
  std::uint8_t dac_state_ = 0;

  bool graphics_ = false;
};

// Composes the picture of a snapshot: 480 scan lines of 320 pixels, 0x00RRGGBB, each 6-bit
// DAC component v shown as (v << 2) | (v >> 4).
void compose(const Snapshot& s, std::uint32_t* out /* kWidth * kHeight */);

}  // namespace pc::vga
