// The RGB composer is run over the snapshot with a DAC that spells out each entry's own number:
// entry i holds red = i & 63, green = i >> 6, blue = 63. The composed colour then names the
// entry each dot shows (after the PEL mask and colour plane enable), and a dot with blue 0 is
// one the composer blanked (text mode, the picture off, lines past the display end).
#include "host/frame_bridge.h"

#include <algorithm>
#include <vector>

namespace host {

namespace {

std::uint32_t widen(std::uint8_t v) { return std::uint32_t((v << 2) | (v >> 4)); }

}  // namespace

void compose_frame(pc::vga::Snapshot& snapshot, pc::vga::Frame& out) {
  thread_local std::vector<std::uint32_t> rgb(std::size_t(pc::vga::kWidth) * pc::vga::kHeight);
  const std::array<std::uint8_t, 768> dac = snapshot.dac;
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* c = &dac[std::size_t(i) * 3];
    out.palette[std::size_t(i)] = widen(c[0]) << 16 | widen(c[1]) << 8 | widen(c[2]);
    snapshot.dac[std::size_t(i) * 3] = std::uint8_t(i & 63);
    snapshot.dac[std::size_t(i) * 3 + 1] = std::uint8_t(i >> 6);
    snapshot.dac[std::size_t(i) * 3 + 2] = 63;
  }
  pc::vga::compose(snapshot, rgb.data());
  snapshot.dac = dac;

  // Red's top six bits are the entry's low six, green's bits 2-3 its top two.
  // A scan line that repeats the one above (scan doubling) is copied.
  constexpr std::size_t kLine = pc::vga::kWidth;
  std::uint32_t lit = 0xFF;  // blue of every dot and-ed: 0 once one is blanked
  for (std::size_t y = 0; y < std::size_t(pc::vga::kHeight); ++y) {
    const std::uint32_t* __restrict src = rgb.data() + y * kLine;
    std::uint8_t* __restrict dst = out.pixels.data() + y * kLine;
    if (y > 0 && std::equal(src, src + kLine, src - kLine)) {
      std::copy_n(dst - kLine, kLine, dst);
      continue;
    }
    for (std::size_t x = 0; x < kLine; ++x) {
      const std::uint32_t c = src[x];
      dst[x] = std::uint8_t(((c >> 18) & 0x3F) | ((c >> 4) & 0xC0));
      lit &= c | ~0xFFu;
    }
  }
  if ((lit & 0xFF) == 0xFF) return;
  // A blanked dot needs an entry that is black; without one, entry 0 is made black (only a
  // frame with blanked dots and no black entry, which this show never shows, loses a colour).
  const auto* hit = std::find(out.palette.begin(), out.palette.end(), 0u);
  const auto black = std::uint8_t(hit == out.palette.end() ? 0 : hit - out.palette.begin());
  out.palette[black] = 0;
  for (std::size_t i = 0; i < rgb.size(); ++i)
    if ((rgb[i] & 0xFF) == 0) out.pixels[i] = black;
}

}  // namespace host
