// CPU side of the modelled VGA: the register files behind their index/data ports, the DAC, and
// the memory path (chain-4 or unchained planes, latches, write modes 0-3, read modes 0 and 1)
// beyond the common cases that vga.h handles inline.
#include "pc/vga.h"

#include <algorithm>

namespace pc::vga {

namespace {

// Mode 13h as the IBM VGA BIOS programs it.
constexpr std::uint8_t kMode13Seq[5] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
constexpr std::uint8_t kMode13Crtc[0x19] = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
constexpr std::uint8_t kMode13Gc[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF};
constexpr std::uint8_t kMode13Attr[0x15] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                            0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                            0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00};
constexpr std::uint8_t kMode13Misc = 0x63;

// The BIOS default 256-colour palette: the 16 EGA colours, a grey ramp, nine colour wheels of
// 24 hues (three intensities by three saturations), eight blacks.
std::array<std::uint8_t, 768> default_palette() {
  std::array<std::uint8_t, 768> p{};
  constexpr std::uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  constexpr std::uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) p[i * 3 + c] = ega[i][c];
    for (int c = 0; c < 3; ++c) p[(16 + i) * 3 + c] = grey[i];
  }
  // The five levels each wheel steps through, from its low to its high component, as the
  // BIOS table has them (they are not quite evenly spaced).
  constexpr int levels[3][3][5] = {{{0, 16, 31, 47, 63}, {31, 39, 45, 54, 63}, {45, 49, 54, 58, 63}},
                                   {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
                                   {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}}};
  int entry = 32;
  for (int in = 0; in < 3; ++in) {
    for (int sat = 0; sat < 3; ++sat) {
      const int* ramp = levels[in][sat];
      const int h = ramp[4], l = ramp[0];
      // Around the wheel: blue, magenta, red, yellow, green, cyan, back towards blue.
      for (int step = 0; step < 24; ++step) {
        const int seg = step / 4, k = step % 4;
        int r, g, b;
        switch (seg) {
          case 0: r = ramp[k], g = l, b = h; break;
          case 1: r = h, g = l, b = ramp[4 - k]; break;
          case 2: r = h, g = ramp[k], b = l; break;
          case 3: r = ramp[4 - k], g = h, b = l; break;
          case 4: r = l, g = h, b = ramp[k]; break;
          default: r = l, g = ramp[4 - k], b = h; break;
        }
        p[entry * 3] = std::uint8_t(r);
        p[entry * 3 + 1] = std::uint8_t(g);
        p[entry * 3 + 2] = std::uint8_t(b);
        ++entry;
      }
    }
  }
  return p;  // entries 248-255 stay black
}

}  // namespace

void Adapter::power_on() {
  memory_.fill(0);
  latch_ = 0;
  seq_.fill(0);
  gc_.fill(0);
  crtc_.fill(0);
  attr_.fill(0);
  misc_ = 0;
  seq_index_ = gc_index_ = crtc_index_ = attr_index_ = 0;
  attr_flipflop_data_ = false;
  dac_.fill(0);
  dac_write_index_ = dac_read_index_ = 0;
  dac_write_step_ = dac_read_step_ = 0;
  pel_mask_ = 0xFF;
  dac_state_ = 0;
  graphics_ = false;
  refresh_memory_path();
}

void Adapter::set_mode_13h() {
  std::copy(std::begin(kMode13Seq), std::end(kMode13Seq), seq_.begin());
  std::copy(std::begin(kMode13Crtc), std::end(kMode13Crtc), crtc_.begin());
  std::copy(std::begin(kMode13Gc), std::end(kMode13Gc), gc_.begin());
  std::copy(std::begin(kMode13Attr), std::end(kMode13Attr), attr_.begin());
  misc_ = kMode13Misc;
  attr_index_ = 0x20;  // the BIOS leaves the picture on
  attr_flipflop_data_ = false;
  dac_ = default_palette();
  pel_mask_ = 0xFF;
  dac_write_index_ = dac_read_index_ = 0;
  dac_write_step_ = dac_read_step_ = 0;
  // A mode set clears video memory.
  memory_.fill(0);
  graphics_ = true;
  refresh_memory_path();
}

void Adapter::set_text_mode(std::uint8_t) { graphics_ = false; }

std::uint16_t Adapter::line_compare() const {
  return std::uint16_t(crtc_[0x18] | ((crtc_[0x07] & 0x10) << 4) | ((crtc_[0x09] & 0x40) << 3));
}

std::uint16_t Adapter::vertical_display_end() const {
  return std::uint16_t(crtc_[0x12] | ((crtc_[0x07] & 0x02) << 7) | ((crtc_[0x07] & 0x40) << 3));
}

void Adapter::refresh_memory_path() {
  map_mask32_ = expand_nibble(seq_[0x02]);
  const bool chain4 = (seq_[0x04] & 0x08) != 0;
  const int write_mode = gc_[0x05] & 3;
  if (chain4) {
    write_path_ = WritePath::general;
  } else if (write_mode == 1) {
    write_path_ = WritePath::latches;
  } else if (write_mode == 0 && (gc_[0x01] & 0x0F) == 0 && (gc_[0x03] & 0x1F) == 0 && gc_[0x08] == 0xFF) {
    write_path_ = WritePath::replace;
  } else {
    write_path_ = WritePath::general;
  }
  read_plain_ = !chain4 && !(gc_[0x05] & 0x08);
  read_shift_ = 8u * (gc_[0x04] & 3);
}

void Adapter::port_write_slow(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C0:
      if (!attr_flipflop_data_) {
        attr_index_ = value & 0x3F;
      } else if ((attr_index_ & 0x1F) < attr_.size()) {
        attr_[attr_index_ & 0x1F] = value;
      }
      attr_flipflop_data_ = !attr_flipflop_data_;
      break;
    case 0x3C2: misc_ = value; break;
    case 0x3C4: seq_index_ = value; break;
    case 0x3C5:
      if (seq_index_ < seq_.size()) seq_[seq_index_] = value;
      refresh_memory_path();
      break;
    case 0x3C6: pel_mask_ = value; break;
    case 0x3C7:
      dac_read_index_ = value;
      dac_read_step_ = 0;
      dac_state_ = 3;
      break;
    case 0x3C8:
      dac_write_index_ = value;
      dac_write_step_ = 0;
      dac_state_ = 0;
      break;
    case 0x3C9:
      // The DAC keeps the low 6 bits; an entry changes once all three components have arrived.
      dac_write_latch_[dac_write_step_] = value & 0x3F;
      if (++dac_write_step_ == 3) {
        std::copy(std::begin(dac_write_latch_), std::end(dac_write_latch_),
                  dac_.begin() + dac_write_index_ * 3);
        ++dac_write_index_;
        dac_write_step_ = 0;
      }
      break;
    case 0x3CE: gc_index_ = value; break;
    case 0x3CF:
      if (gc_index_ < gc_.size()) gc_[gc_index_] = value;
      refresh_memory_path();
      break;
    case 0x3D4: crtc_index_ = value; break;
    case 0x3D5:
      if (crtc_index_ >= crtc_.size()) break;
      // CRTC 11h bit 7 protects 00h-07h, except the line compare bit 8 in 07h bit 4.
      if ((crtc_[0x11] & 0x80) && crtc_index_ <= 0x07) {
        if (crtc_index_ == 0x07) crtc_[0x07] = std::uint8_t((crtc_[0x07] & ~0x10) | (value & 0x10));
        break;
      }
      crtc_[crtc_index_] = value;
      break;
    default: break;  // ports the model has no device behind
  }
}

std::uint8_t Adapter::port_read(std::uint16_t port) {
  switch (port) {
    case 0x3C0: return attr_index_;
    case 0x3C1: return (attr_index_ & 0x1F) < attr_.size() ? attr_[attr_index_ & 0x1F] : 0;
    case 0x3C4: return seq_index_;
    case 0x3C5: return seq_index_ < seq_.size() ? seq_[seq_index_] : 0xFF;
    case 0x3C6: return pel_mask_;
    case 0x3C7: return dac_state_;
    case 0x3C8: return dac_write_index_;
    case 0x3C9: {
      const std::uint8_t v = dac_[dac_read_index_ * 3 + dac_read_step_];
      if (++dac_read_step_ == 3) {
        ++dac_read_index_;
        dac_read_step_ = 0;
      }
      return v;
    }
    case 0x3CC: return misc_;
    case 0x3CE: return gc_index_;
    case 0x3CF: return gc_index_ < gc_.size() ? gc_[gc_index_] : 0xFF;
    case 0x3D4: return crtc_index_;
    case 0x3D5: return crtc_index_ < crtc_.size() ? crtc_[crtc_index_] : 0xFF;
    default: return 0xFF;  // nothing answers: the bus floats high
  }
}

// The logical operation of graphics 03h bits 3-4, applied to all four planes against the latches.
std::uint32_t Adapter::alu(std::uint32_t value) const {
  switch ((gc_[0x03] >> 3) & 3) {
    case 1: return value & latch_;
    case 2: return value | latch_;
    case 3: return value ^ latch_;
    default: return value;
  }
}

void Adapter::mem_write_slow(std::uint16_t offset, std::uint8_t value) {
  std::uint32_t address = offset;
  std::uint32_t planes = map_mask32_;
  if (seq_[0x04] & 0x08) {  // chain-4: the low two address bits pick the plane
    planes &= 0xFFu << (8 * (offset & 3));
    address = offset & 0xFFFCu;
  }

  const std::uint8_t rotate = gc_[0x03] & 7;
  const std::uint8_t rotated = std::uint8_t((value >> rotate) | (value << ((8 - rotate) & 7)));
  const std::uint32_t set_reset = expand_nibble(gc_[0x00]);
  std::uint32_t bits = gc_[0x08] * 0x01010101u;  // bits taken from the data, the rest from the latches
  std::uint32_t data;
  switch (gc_[0x05] & 3) {
    case 0: {
      const std::uint32_t enable = expand_nibble(gc_[0x01]);
      data = alu((rotated * 0x01010101u & ~enable) | (set_reset & enable));
      break;
    }
    case 1:  // the latches as they are; the bit mask does not apply
      data = latch_;
      bits = 0xFFFFFFFFu;
      break;
    case 2:  // bit p of the CPU byte fills plane p; no rotation
      data = alu(expand_nibble(value));
      break;
    default:  // 3: the rotated byte under the bit mask selects the bits; set/reset is the colour
      bits = (rotated & gc_[0x08]) * 0x01010101u;
      data = alu(set_reset);
      break;
  }
  const std::uint32_t out = (data & bits) | (latch_ & ~bits);
  std::uint32_t& cell = memory_[address];
  cell = (cell & ~planes) | (out & planes);
}

std::uint8_t Adapter::mem_read_slow(std::uint16_t offset) {
  std::uint32_t address = offset;
  unsigned shift = read_shift_;
  if (seq_[0x04] & 0x08) {
    shift = 8u * (offset & 3);
    address = offset & 0xFFFCu;
  }
  latch_ = memory_[address];
  if (!(gc_[0x05] & 0x08)) return std::uint8_t(latch_ >> shift);

  // Read mode 1: a bit is 1 where every plane that matters (colour don't care, 07h) matches
  // the colour compare (02h).
  const std::uint32_t differ = (latch_ ^ expand_nibble(gc_[0x02])) & expand_nibble(gc_[0x07]);
  return std::uint8_t(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
}

void Adapter::snapshot(Snapshot& out) const {
  out.memory = memory_;
  out.crtc = crtc_;
  out.attr = attr_;
  out.gc = gc_;
  out.seq = seq_;
  out.dac = dac_;
  out.pel_mask = pel_mask_;
  out.attr_palette_enabled = (attr_index_ & 0x20) != 0;
  out.graphics = graphics_;
}

}  // namespace pc::vga
