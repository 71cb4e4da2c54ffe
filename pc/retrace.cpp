// The timing of the input status register 3DAh: vertical retrace and display enable at the
// 525-line timing, and the wait a poll costs when it could see no change.
#include "pc/machine_state.h"

namespace pc::detail {

namespace {

// One scan line of the 525-line frame; vertical retrace lasts two of them (CRTC 10h/11h of
// the 480-line timing: retrace from line 490 to 492), and the frame boundary is its start.
constexpr std::int64_t kRetraceNs = 2 * kFrameNsNum / (kFrameNsDen * 525);

// The status of 3DAh at time t: bit 3 vertical retrace, bit 0 display disabled (blanking).
std::uint8_t status_at(std::int64_t t) {
  const std::int64_t into = t - frame_start_ns(frame_at(t));
  const std::int64_t line = into * kFrameNsDen * 525 / kFrameNsNum;  // 0 = retrace start (line 490)
  std::uint8_t status = 0;
  if (into < kRetraceNs) status |= 0x08;
  if (line < 35 || line >= 515) status |= 0x01;  // lines 480-524 are not displayed
  return status;
}

// How long after the frame boundary scan line n (counted from retrace start) begins.
constexpr std::int64_t line_offset_ns(std::int64_t n) {
  return (n * kFrameNsNum + kFrameNsDen * 525 - 1) / (kFrameNsDen * 525);
}

// The first time after t at which a bit of the status changes: retrace end, the first
// displayed line, the first blank line, the next retrace start.
std::int64_t next_status_change(std::int64_t t) {
  const std::int64_t start = frame_start_ns(frame_at(t));
  for (const std::int64_t offset : {kRetraceNs, line_offset_ns(35), line_offset_ns(515)})
    if (t < start + offset) return start + offset;
  return frame_start_ns(frame_at(t) + 1);
}

}  // namespace

std::uint8_t read_input_status() {
  Machine& mc = m();
  std::int64_t t = now_ns();
  // A poll that could see no change since the previous one waits for the change: a program's
  // retrace loop costs a wait, not a hot spin (and virtual time moves on instead of stalling).
  if (mc.last_status_read_ns >= 0) {
    const std::int64_t change = next_status_change(mc.last_status_read_ns);
    if (change > t) {
      wait_until(change);
      t = change;
    }
  }
  mc.last_status_read_ns = t;
  mc.vga.reset_attribute_flipflop();
  return status_at(t);
}

}  // namespace pc::detail
