// Every frame of the whole show composed as DAC indices plus palette: looked up in its palette
// it is the picture of the RGB composer that came before frames had indices (kept below as the
// reference), and composing only the frames in which scan-out saw a write gives the same
// frames as composing every one.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pc/machine.h"
#include "pc/program.h"
#include "show/showmain.h"

namespace {

using pc::vga::kHeight;
using pc::vga::kWidth;

// The RGB composer as it was, straight from the registers by their numbers.
void reference_compose(const pc::vga::Registers& r, const std::uint32_t* memory, std::uint32_t* out) {
  std::memset(out, 0, sizeof(std::uint32_t) * kWidth * kHeight);
  if (!(r.attr[0x10] & 1) || !(r.attr_index & 0x20)) return;
  auto widen = [](std::uint8_t v) { return std::uint32_t((v << 2) | (v >> 4)); };
  const int mask = (r.attr[0x12] & 0x0F) * 0x11 & r.pel_mask;
  std::uint32_t rgb[256];
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* d = &r.dac[(i & mask) * 3];
    rgb[i] = widen(d[0]) << 16 | widen(d[1]) << 8 | widen(d[2]);
  }
  const int display_end = r.crtc[0x12] | ((r.crtc[0x07] & 0x02) << 7) | ((r.crtc[0x07] & 0x40) << 3);
  const int line_compare = r.crtc[0x18] | ((r.crtc[0x07] & 0x10) << 4) | ((r.crtc[0x09] & 0x40) << 3);
  const int lines_per_row = ((r.crtc[0x09] & 0x1F) + 1) * ((r.crtc[0x09] & 0x80) ? 2 : 1);
  const int shift = (r.crtc[0x14] & 0x40) ? 2 : ((r.crtc[0x17] & 0x40) ? 0 : 1);
  const int wrap_bit = (r.crtc[0x17] & 0x20) ? 15 : 13;
  std::uint32_t row_start = std::uint32_t(r.crtc[0x0C] << 8 | r.crtc[0x0D]);
  int scan_in_row = 0;
  for (int line = 0; line < kHeight && line <= display_end; ++line) {
    for (int unit = 0; unit < kWidth / 4; ++unit) {
      const std::uint32_t m = row_start + unit;
      const std::uint32_t address = shift == 0 ? m : shift == 1 ? (m << 1) | ((m >> wrap_bit) & 1) : m << 2;
      const std::uint32_t cell = memory[address & 0xFFFF];
      for (int p = 0; p < 4; ++p) out[line * kWidth + unit * 4 + p] = rgb[(cell >> (8 * p)) & 0xFF];
    }
    if (line == line_compare) {
      row_start = 0;
      scan_in_row = 0;
    } else if (++scan_in_row == lines_per_row) {
      row_start = (row_start + std::uint32_t(r.crtc[0x13]) * 2) & 0xFFFF;
      scan_in_row = 0;
    }
  }
}

TEST(ShowFrames, IndexFramesMatchTheRgbComposerAndSkippingUnchangedFramesLosesNone) {
  pc::load_program();
  auto every = std::make_unique<pc::vga::Frame>();
  auto changed_only = std::make_unique<pc::vga::Frame>();
  std::vector<std::uint32_t> reference(kWidth * kHeight), colours(kWidth * kHeight);
  std::int64_t frames = 0, skipped = 0, colour_mismatch = -1, skip_mismatch = -1;
  pc::set_frame_hook([&](std::int64_t frame, const pc::vga::Adapter& a) {
    ++frames;
    a.compose(*every);
    const bool composed = a.compose_if_changed(*changed_only);
    skipped += !composed;
    if (skip_mismatch < 0 && !(*changed_only == *every)) skip_mismatch = frame;
    // A skipped frame equals the frame before (just checked), whose colours were checked.
    if (!composed || colour_mismatch >= 0) return;
    reference_compose(a.registers(), a.memory(), reference.data());
    every->to_rgb(colours.data());
    if (colours != reference) colour_mismatch = frame;
  });
  StartUp s;
  std::strcpy(s.md, "no-such-tune.mod");
  testing::internal::CaptureStdout();
  try {
    RunShow(s);
  } catch (const pc::ExitRequest&) {
  }
  testing::internal::GetCapturedStdout();
  pc::set_frame_hook(nullptr);

  EXPECT_GT(frames, 24000);
  EXPECT_EQ(colour_mismatch, -1) << "first frame whose colours differ";
  EXPECT_EQ(skip_mismatch, -1) << "first frame that composing only changed frames got wrong";
  EXPECT_GT(skipped, frames / 2);  // most frames show what the one before showed
}

}  // namespace
