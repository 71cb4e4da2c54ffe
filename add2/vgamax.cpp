// Register helpers and the fills (VGAMAX), mode set-up, map/read masks, display start and the
// latch copies (VGAMAX_A). Read-modify-write helpers read the register afresh each call.
#include "add2/vgamax.h"

#include "pc/dos.h"
#include "pc/program.h"

std::uint16_t SOFF = 0;

namespace {

const pc::ResetAtLoad kReset{[] { SOFF = 0; }};

constexpr std::uint16_t kVideo = 0xA000;
constexpr std::uint16_t kSeq = 0x3C4, kGc = 0x3CE, kCrtc = 0x3D4;

// Index, read the data port, write the new value back through it.
template <typename F>
void modify(std::uint16_t index_port, std::uint8_t index, F change) {
  pc::outportb(index_port, index);
  const std::uint8_t old = pc::inportb(std::uint16_t(index_port + 1));
  pc::outportb(std::uint16_t(index_port + 1), std::uint8_t(change(old)));
}

void write_reg(std::uint16_t index_port, std::uint8_t index, std::uint8_t value) {
  pc::outportb(index_port, index);
  pc::outportb(std::uint16_t(index_port + 1), value);
}

void wait_retrace_start() {
  while (pc::inportb(0x3DA) & 0x08) {
  }
  while (!(pc::inportb(0x3DA) & 0x08)) {
  }
}

void copy_byte(std::uint16_t from, std::uint16_t to) { pc::pokeb(kVideo, to, pc::peekb(kVideo, from)); }

// Rows of XSIZE bytes, each followed by a skip; the row count is tested after each row, so a
// YSIZE of 0 runs 65536 rows.
void copy_rows(std::uint16_t src, std::uint16_t dest, std::uint16_t xsize, std::uint16_t ysize,
               std::uint16_t src_skip, std::uint16_t dest_skip) {
  do {
    for (std::uint16_t x = 0; x < xsize; ++x) copy_byte(src++, dest++);
    src = std::uint16_t(src + src_skip);
    dest = std::uint16_t(dest + dest_skip);
  } while (--ysize != 0);
}

}  // namespace

void VGAMax() {
  pc::Regs r;
  r.ax = 0x0013;
  pc::int10h(r);
  pc::outport(kSeq, 0x0604);   // memory mode: chain-4 off, odd/even off: unchained planes
  pc::outport(kSeq, 0x0100);   // synchronous reset
  pc::outportb(0x3C2, 0xE3);   // 25.175 MHz clock, 480-line sync polarity
  pc::outport(kSeq, 0x0300);   // sequencer runs again
  modify(kCrtc, 0x11, [](std::uint8_t v) { return v & 0x7F; });  // unprotect CRTC 00h-07h
  constexpr std::uint16_t kCrtcValues[] = {0xE317, 0x0B06, 0x3E07, 0x4009, 0xEA10,
                                           0x8C11, 0xDF12, 0x0014, 0xE715, 0x0416};
  for (std::uint16_t v : kCrtcValues) pc::outport(kCrtc, v);
}

void Line240() {
  modify(kCrtc, 0x09, [](std::uint8_t v) { return v | 0x80; });
}

void Line480() {
  modify(kCrtc, 0x09, [](std::uint8_t v) { return v & 0x7F; });
}

void LineCompare(std::int16_t lc) {
  const std::uint16_t v = std::uint16_t(lc);
  write_reg(kCrtc, 0x18, std::uint8_t(v & 0xFF));
  modify(kCrtc, 0x07, [v](std::uint8_t old) { return (old & 0xEF) | ((v & 0x100) >> 4); });
  modify(kCrtc, 0x09, [v](std::uint8_t old) { return (old & 0xBF) | ((v & 0x200) >> 3); });
}

void StartOff(std::uint16_t START) {
  pc::outport(kCrtc, std::uint16_t(0x0C | (START & 0xFF00)));
  pc::outport(kCrtc, std::uint16_t(0x0D | (START << 8)));
}

void ReadMask(std::uint16_t RMASK) { pc::outport(kGc, std::uint16_t(0x04 | (RMASK << 8))); }

void WriteMode(std::int16_t wm) {
  modify(kGc, 0x05, [wm](std::uint8_t old) { return (old & 0xFC) | wm; });
}

void ReadMode(std::int16_t rm) {
  modify(kGc, 0x05, [rm](std::uint8_t old) { return (old & 0xF7) | ((rm & 1) << 3); });
}

void BitMask(std::int16_t bm) { write_reg(kGc, 0x08, std::uint8_t(bm)); }
void SetReset(std::int16_t sr) { write_reg(kGc, 0x00, std::uint8_t(sr)); }
void ESetReset(std::int16_t esr) { write_reg(kGc, 0x01, std::uint8_t(esr)); }

// The logical operation is bits 3-4 of graphics 03h; bits of f above the field are or-ed in.
void Function(std::int16_t f) {
  modify(kGc, 0x03, [f](std::uint8_t old) { return (old & 0xE7) | ((f << 3) & 0xFF); });
}

// The rotate count is bits 0-2 of graphics 03h; bit 3 already belongs to the logical operation.
void DataRotate(std::int16_t dr) {
  modify(kGc, 0x03, [dr](std::uint8_t old) { return (old & 0xF8) | dr; });
}

void PlaneEnable(std::int16_t p) {
  pc::inportb(0x3DA);        // back to the index state of the attribute flip-flop
  pc::outportb(0x3C0, 0x32);  // index 12h, bit 5 keeps the picture on
  pc::outportb(0x3C0, std::uint8_t(p));
}

void XPoint(std::uint16_t X, std::uint16_t Y, std::uint8_t C) {
  pc::outport(kSeq, std::uint16_t(0x02 | ((1u << (X & 3)) << 8)));
  pc::outport(kGc, std::uint16_t(0x04 | ((X & 3) << 8)));
  const std::uint16_t offset = std::uint16_t((X >> 2) + 80 * Y);
  const std::uint8_t v = pc::peekb(kVideo, offset);
  pc::pokeb(kVideo, offset, std::uint8_t(v ^ C));
}

void ClearMem(std::int16_t c, std::int16_t m) {
  WriteMode(0);
  MapMask(0x0F);
  pc::pokeb(kVideo, 0, std::uint8_t(c));
  WriteMode(1);
  ScrollUp(0, 1, std::uint16_t(m));
}

void ClearMem2(std::int16_t c, std::int16_t m1, std::int16_t m2) {
  WriteMode(0);
  MapMask(0x0F);
  pc::pokeb(kVideo, std::uint16_t(m1), std::uint8_t(c));
  WriteMode(1);
  ScrollUp(std::uint16_t(m1), std::uint16_t(m1 + 1), std::uint16_t(m2 - m1));
}

void ScrollUp(std::uint16_t SRC, std::uint16_t DEST, std::uint16_t DIST) {
  wait_retrace_start();
  for (; DIST != 0; --DIST) copy_byte(SRC++, DEST++);
}

void ScrollDown(std::uint16_t RSRC, std::uint16_t RDEST, std::uint16_t RDIST) {
  wait_retrace_start();
  for (; RDIST != 0; --RDIST) copy_byte(RSRC--, RDEST--);
}

void PutObject(std::uint16_t SRC, std::uint16_t DEST, std::uint16_t XSIZE, std::uint16_t YSIZE) {
  copy_rows(SRC, DEST, XSIZE, YSIZE, 0, std::uint16_t(80 - XSIZE));
}

void GetObject(std::uint16_t SRC, std::uint16_t DEST, std::uint16_t XSIZE, std::uint16_t YSIZE) {
  copy_rows(SRC, DEST, XSIZE, YSIZE, std::uint16_t(80 - XSIZE), 0);
}

void CopyMem(std::uint16_t SRC, std::uint16_t DEST, std::uint16_t XSIZE, std::uint16_t YSIZE) {
  copy_rows(SRC, DEST, XSIZE, YSIZE, std::uint16_t(80 - XSIZE), std::uint16_t(80 - XSIZE));
}
