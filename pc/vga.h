// The modelled IBM VGA: registers, four 64 KiB planes with their latches, the DAC, and the CPU
// read/write path through the A000h window. Scan-out lives in vga_compose.cpp.
// A register write stores the raw value and recomputes what the memory path needs, so a pixel
// write reads only ready-made state. The planes are kept interleaved: one 32-bit cell per
// address, byte p of it belonging to plane p, which is also the shape of the 32-bit latch.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame.h"
#include "vga_regs.h"

namespace pc::vga {

inline constexpr std::uint32_t kPlaneSize = 65536;

// Byte p of a cell is plane p.
inline constexpr std::uint8_t plane_byte(std::uint32_t cell, int p) { return std::uint8_t(cell >> (8 * p)); }

class Adapter {
 public:
  Adapter() { power_on(); }

  // State at power-on: registers cleared (text, the picture off), DAC black, memory zero.
  void power_on();
  // Attribute mode control bit 0; scan-out composes nothing in text modes.
  bool graphics() const { return regs_.graphics(); }

  // The sequencer pair carries a map-mask write before every pixel, so it is decoded here;
  // everything else goes through the full decoder.
  void port_write(std::uint16_t port, std::uint8_t value) {
    if (port == port::kSeqIndex) {
      regs_.seq_index = value & seq::kIndexBits;
    } else if (port == port::kSeqData && regs_.seq_index == seq::kMapMask) {
      regs_.seq[seq::kMapMask] = value;
      map_mask32_ = expand_nibble(value);
    } else {
      port_write_slow(port, value);
    }
  }
  std::uint8_t port_read(std::uint16_t port);
  // A read of 3DAh (input status 1) resets the attribute index/data flip-flop; the status bits
  // themselves depend on the beam and so on the clock, which the bus supplies.
  void reset_attribute_flipflop() { regs_.attr_flipflop_data = false; }
  // Writes the attribute controller has taken: reads of 3DAh with such writes between them
  // reset the flip-flop for them, they do not poll the retrace.
  std::uint32_t attribute_writes() const { return attribute_writes_; }

  // CPU access at A000:offset.
  void mem_write(std::uint16_t offset, std::uint8_t value) {
    std::uint32_t& cell = memory_[offset];
    // One masked store of the whole cell, also when the map mask selects a single plane: a
    // store of that plane's byte alone measured slower (BM_Point, the ball text).
    switch (write_path_) {
      case WritePath::replace:
        cell = (cell & ~map_mask32_) | (value * 0x01010101u & map_mask32_);
        break;
      case WritePath::latches:
        cell = (cell & ~map_mask32_) | (latch_ & map_mask32_);
        break;
      default: mem_write_slow(offset, value); break;
    }
  }
  std::uint8_t mem_read(std::uint16_t offset) {
    if (!read_plain_) return mem_read_slow(offset);
    latch_ = memory_[offset];
    return std::uint8_t(latch_ >> read_shift_);
  }

  // The picture scan-out makes of the adapter as it stands (at a frame boundary, from the
  // frame hook).
  void compose(Frame& out) const;
  // Whether anything scan-out reads (memory, the CRTC and attribute registers, the DAC, the
  // PEL mask) was written since the last compose_if_changed.
  bool scanout_changed() const { return scanout_changed_; }
  // Composes into `out` only if scan-out has changed since the last call, which left the
  // picture in `out`; returns whether it composed. One consumer, one frame buffer.
  bool compose_if_changed(Frame& out) const {
    if (!scanout_changed_) return false;
    compose(out);
    scanout_changed_ = false;
    write_path_ = WritePath::first_write;
    return true;
  }

  // Direct views for tests and the frame composer.
  const Registers& registers() const { return regs_; }
  const std::uint32_t* memory() const { return memory_.data(); }  // kPlaneSize cells, interleaved planes
  std::uint8_t plane(int p, std::uint32_t offset) const { return plane_byte(memory_[offset & 0xFFFF], p); }
  void set_plane(int p, std::uint32_t offset, std::uint8_t v) {
    scanout_changed_ = true;
    std::uint32_t& cell = memory_[offset & 0xFFFF];
    cell = (cell & ~(0xFFu << (8 * p))) | (std::uint32_t(v) << (8 * p));
  }
  // A copy of one plane's 64 KiB, for tests that compare memory.
  std::vector<std::uint8_t> plane_bytes(int p) const {
    std::vector<std::uint8_t> bytes(kPlaneSize);
    for (std::uint32_t i = 0; i < kPlaneSize; ++i) bytes[i] = plane_byte(memory_[i], p);
    return bytes;
  }
  std::uint8_t seq(int i) const { return regs_.seq[i]; }
  std::uint8_t gc(int i) const { return regs_.gc[i]; }
  std::uint8_t crtc(int i) const { return regs_.crtc[i]; }
  std::uint8_t attr(int i) const { return regs_.attr[i]; }
  std::uint8_t misc() const { return regs_.misc; }
  std::uint8_t latch(int p) const { return plane_byte(latch_, p); }
  // Component c (0 red, 1 green, 2 blue) of DAC entry i, 6 bits.
  std::uint8_t dac(int i, int c) const { return regs_.dac[i * 3 + c]; }
  std::uint8_t dac_write_index() const { return regs_.dac_write_index; }
  std::uint8_t dac_read_index() const { return regs_.dac_read_index; }

  // Geometry the CRTC registers give, as scan-out reads them.
  std::uint16_t display_start() const { return regs_.display_start(); }
  std::uint16_t line_compare() const { return regs_.line_compare(); }
  std::uint16_t vertical_display_end() const { return regs_.vertical_display_end(); }

 private:
  std::uint32_t attribute_writes_ = 0;

  // How a CPU write reaches the planes under the current registers.
  enum class WritePath : std::uint8_t {
    replace,  // write mode 0, no set/reset, function replace, no rotation, bit mask FFh
    latches,  // write mode 1
    general,  // anything else, chain-4 included
    // The first memory write since the flag was cleared: it sets the flag and puts the path
    // of the registers back, so the writes after it store nothing but the cell.
    first_write,
  };

  // Bit p of n set: byte p all ones.
  static constexpr std::array<std::uint32_t, 16> kNibbleBytes = [] {
    std::array<std::uint32_t, 16> t{};
    for (unsigned n = 0; n < 16; ++n)
      for (int p = 0; p < 4; ++p)
        if (n & (1u << p)) t[n] |= 0xFFu << (8 * p);
    return t;
  }();
  static std::uint32_t expand_nibble(std::uint8_t n) { return kNibbleBytes[n & 0x0F]; }

  void port_write_slow(std::uint16_t port, std::uint8_t value);
  void attr_write(std::uint8_t value);
  void dac_write(std::uint8_t value);
  void crtc_write(std::uint8_t value);
  void mem_write_slow(std::uint16_t offset, std::uint8_t value);
  std::uint8_t mem_read_slow(std::uint16_t offset);
  std::uint32_t alu(std::uint32_t value) const;
  // Recomputes the ready-made state from the sequencer and graphics registers.
  void refresh_memory_path();

  Registers regs_;
  std::array<std::uint32_t, kPlaneSize> memory_{};
  std::uint32_t latch_ = 0;

  // Ready-made memory path.
  std::uint32_t map_mask32_ = 0;  // sequencer 02h bits 0-3, one byte per plane
  mutable WritePath write_path_ = WritePath::general;  // compose_if_changed sets first_write
  bool read_plain_ = false;  // read mode 0 without chain-4: the read map's byte of the cell
  unsigned read_shift_ = 0;  // 8 * read map (graphics 04h)

  // Set by the writes scan-out reads; memory writes set it through the first_write path.
  mutable bool scanout_changed_ = true;
};

// Scan-out (vga_compose.cpp): the picture that registers and memory make.
void compose(const Registers& regs, const std::uint32_t* memory /* kPlaneSize cells */, Frame& out);
inline void Adapter::compose(Frame& out) const { vga::compose(regs_, memory_.data(), out); }

// The pictures of a run at its frame boundaries, with the change detection every output relies
// on: the adapter composes only once scan-out has been written, and the new picture is compared
// line by line with the one before, so a write that leaves the picture as it was (a palette
// entry set to its own colour, say) changes nothing.
class FrameTaker {
 public:
  // The picture at this boundary; it stays valid until the next take.
  const Frame& take(const Adapter& vga);
  // The last picture taken (black, serial 0, before the first).
  const Frame& last() const { return *shown_; }

 private:
  std::unique_ptr<Frame> shown_ = std::make_unique<Frame>();
  std::unique_ptr<Frame> next_ = std::make_unique<Frame>();
  std::array<bool, kHeight> changed_{};
};

}  // namespace pc::vga
