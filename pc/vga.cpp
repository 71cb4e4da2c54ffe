// CPU side of the modelled VGA: the register files behind their index/data ports, the DAC, and
// the memory path (chain-4 or unchained planes, latches, write modes 0-3, read modes 0 and 1)
// beyond the common cases that vga.h handles inline.
#include "pc/vga.h"

#include <algorithm>

namespace pc::vga {

void Adapter::power_on() {
  regs_ = Registers{};
  memory_.fill(0);
  latch_ = 0;
  scanout_changed_ = true;
  write_path_ = WritePath::general;
  refresh_memory_path();
}

void Adapter::refresh_memory_path() {
  const Registers& r = regs_;
  const bool first_write = write_path_ == WritePath::first_write;
  map_mask32_ = expand_nibble(r.seq[seq::kMapMask]);
  if (r.chain4()) {
    write_path_ = WritePath::general;
  } else if (r.write_mode() == 1) {
    write_path_ = WritePath::latches;
  } else if (r.write_mode() == 0 && (r.gc[gc::kEnableSetReset] & gc::kPlaneBits) == 0 && r.rotate_count() == 0 &&
             r.logical_function() == 0 && r.gc[gc::kBitMask] == 0xFF) {
    write_path_ = WritePath::replace;
  } else {
    write_path_ = WritePath::general;
  }
  if (first_write) write_path_ = WritePath::first_write;
  read_plain_ = !r.chain4() && !r.read_mode1();
  read_shift_ = 8u * unsigned(r.read_map());
}

void Adapter::attr_write(std::uint8_t value) {
  Registers& r = regs_;
  ++attribute_writes_;
  scanout_changed_ = true;  // the index's bit 5 turns the picture on and off
  if (!r.attr_flipflop_data) {
    r.attr_index = value & (attr::kIndexBits | attr::kPaletteAddressSource);
  } else {
    const int index = r.attr_index & attr::kIndexBits;
    // While the display owns the palette (address source 1), palette writes do not reach it.
    const bool palette_locked = index <= attr::kPalette15 && r.picture_on();
    if (index < attr::kCount && !palette_locked) r.attr[index] = value;
  }
  r.attr_flipflop_data = !r.attr_flipflop_data;
}

// The DAC keeps the low 6 bits; an entry changes once all three components have arrived.
void Adapter::dac_write(std::uint8_t value) {
  Registers& r = regs_;
  r.dac_write_latch[r.dac_write_step] = value & 0x3F;
  if (++r.dac_write_step == 3) {
    std::copy(r.dac_write_latch.begin(), r.dac_write_latch.end(), r.dac.begin() + r.dac_write_index * 3);
    scanout_changed_ = true;
    ++r.dac_write_index;
    r.dac_write_step = 0;
  }
}

// The protect bit (11h bit 7) locks 00h-07h, except the line compare bit 8 in the overflow.
void Adapter::crtc_write(std::uint8_t value) {
  Registers& r = regs_;
  scanout_changed_ = true;
  if (r.crtc_index >= crtc::kCount) return;
  if (r.crtc_protected() && r.crtc_index <= crtc::kOverflow) {
    if (r.crtc_index == crtc::kOverflow)
      r.crtc[crtc::kOverflow] = std::uint8_t((r.crtc[crtc::kOverflow] & ~crtc::kLineCompareBit8) |
                                             (value & crtc::kLineCompareBit8));
    return;
  }
  r.crtc[r.crtc_index] = value;
}

// Each index register decodes only its index field (sequencer 3 bits, graphics 4, CRTC 5,
// attribute 5 and the palette address source); the bits above it are not kept and read as 0.
// An index inside the field with no register behind it reads FFh from the data port.
void Adapter::port_write_slow(std::uint16_t p, std::uint8_t value) {
  Registers& r = regs_;
  switch (p) {
    case port::kAttrIndexData: attr_write(value); break;
    case port::kMiscWrite: r.misc = value; break;
    case port::kSeqIndex: r.seq_index = value & seq::kIndexBits; break;
    case port::kSeqData:
      if (r.seq_index < seq::kCount) r.seq[r.seq_index] = value;
      refresh_memory_path();
      break;
    case port::kPelMask:
      r.pel_mask = value;
      scanout_changed_ = true;
      break;
    case port::kDacReadIndex:
      r.dac_read_index = value;
      r.dac_read_step = 0;
      r.dac_state = 3;
      break;
    case port::kDacWriteIndex:
      r.dac_write_index = value;
      r.dac_write_step = 0;
      r.dac_state = 0;
      break;
    case port::kDacData: dac_write(value); break;
    case port::kGcIndex: r.gc_index = value & gc::kIndexBits; break;
    case port::kGcData:
      if (r.gc_index < gc::kCount) r.gc[r.gc_index] = value;
      refresh_memory_path();
      break;
    case port::kCrtcIndex: r.crtc_index = value & crtc::kIndexBits; break;
    case port::kCrtcData: crtc_write(value); break;
    default: break;  // ports the model has no device behind
  }
}

std::uint8_t Adapter::port_read(std::uint16_t p) {
  Registers& r = regs_;
  switch (p) {
    case port::kAttrIndexData: return r.attr_index;
    case port::kAttrRead:
      return (r.attr_index & attr::kIndexBits) < attr::kCount ? r.attr[r.attr_index & attr::kIndexBits] : 0;
    case port::kSeqIndex: return r.seq_index;
    case port::kSeqData: return r.seq_index < seq::kCount ? r.seq[r.seq_index] : 0xFF;
    case port::kPelMask: return r.pel_mask;
    case port::kDacReadIndex: return r.dac_state;
    case port::kDacWriteIndex: return r.dac_write_index;
    case port::kDacData: {
      const std::uint8_t v = r.dac[r.dac_read_index * 3 + r.dac_read_step];
      if (++r.dac_read_step == 3) {
        ++r.dac_read_index;
        r.dac_read_step = 0;
      }
      return v;
    }
    case port::kMiscRead: return r.misc;
    case port::kGcIndex: return r.gc_index;
    case port::kGcData: return r.gc_index < gc::kCount ? r.gc[r.gc_index] : 0xFF;
    case port::kCrtcIndex: return r.crtc_index;
    case port::kCrtcData: return r.crtc_index < crtc::kCount ? r.crtc[r.crtc_index] : 0xFF;
    default: return 0xFF;  // nothing answers: the bus floats high
  }
}

// The logical operation of graphics 03h bits 3-4, applied to all four planes against the latches.
std::uint32_t Adapter::alu(std::uint32_t value) const {
  switch (regs_.logical_function()) {
    case 1: return value & latch_;
    case 2: return value | latch_;
    case 3: return value ^ latch_;
    default: return value;
  }
}

void Adapter::mem_write_slow(std::uint16_t offset, std::uint8_t value) {
  if (write_path_ == WritePath::first_write) {
    scanout_changed_ = true;
    write_path_ = WritePath::general;
    refresh_memory_path();
    if (write_path_ != WritePath::general) return mem_write(offset, value);
  }
  const Registers& r = regs_;
  std::uint32_t address = offset;
  std::uint32_t planes = map_mask32_;
  if (r.chain4()) {  // the low two address bits pick the plane
    planes &= 0xFFu << (8 * (offset & 3));
    address = offset & 0xFFFCu;
  }

  const int rotate = r.rotate_count();
  const std::uint8_t rotated = std::uint8_t((value >> rotate) | (value << ((8 - rotate) & 7)));
  const std::uint32_t set_reset = expand_nibble(r.gc[gc::kSetReset]);
  const std::uint8_t bit_mask = r.gc[gc::kBitMask];
  std::uint32_t bits = bit_mask * 0x01010101u;  // bits taken from the data, the rest from the latches
  std::uint32_t data;
  switch (r.write_mode()) {
    case 0: {
      const std::uint32_t enable = expand_nibble(r.gc[gc::kEnableSetReset]);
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
      bits = (rotated & bit_mask) * 0x01010101u;
      data = alu(set_reset);
      break;
  }
  const std::uint32_t out = (data & bits) | (latch_ & ~bits);
  std::uint32_t& cell = memory_[address];
  cell = (cell & ~planes) | (out & planes);
}

std::uint8_t Adapter::mem_read_slow(std::uint16_t offset) {
  const Registers& r = regs_;
  std::uint32_t address = offset;
  unsigned shift = read_shift_;
  if (r.chain4()) {
    shift = 8u * (offset & 3);
    address = offset & 0xFFFCu;
  }
  latch_ = memory_[address];
  if (!r.read_mode1()) return std::uint8_t(latch_ >> shift);

  // Read mode 1: a bit is 1 where every plane that matters (colour don't care) matches the
  // colour compare.
  const std::uint32_t differ =
      (latch_ ^ expand_nibble(r.gc[gc::kColorCompare])) & expand_nibble(r.gc[gc::kColorDontCare]);
  return std::uint8_t(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
}

}  // namespace pc::vga
