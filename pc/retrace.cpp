// The timing of the input status register 3DAh: vertical retrace and display enable at the
// 525-line timing, and what a read of it costs.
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

// What one read of the status port costs on the virtual clock, and how many reads in a row
// that see the same status, with no attribute controller write between them, make a polling
// loop.
constexpr std::int64_t kStatusReadNs = 1000;
constexpr int kPollsBeforeWait = 16;

}  // namespace

std::uint8_t read_input_status() {
  Machine& mc = m();
  std::int64_t t = now_ns();
  if (g_vga.attribute_writes() != mc.attribute_writes_seen) {
    mc.attribute_writes_seen = g_vga.attribute_writes();
    mc.unchanged_status_reads = 0;  // the reads before reset the flip-flop
  }
  if (mc.unchanged_status_reads >= kPollsBeforeWait) {
    // A loop that keeps polling waits for the next change instead of spinning: in real time
    // it sleeps, in virtual time the clock moves straight there. The read gives the status as
    // of the change, so a sleep that ends late still sees a retrace only 64 us long.
    t = next_status_change(t);
    wait_until(t);
  } else if (clock_virtual(mc)) {
    // An I/O read on the ISA bus takes about a microsecond; on the virtual clock it is the one
    // access that costs time, so a read made only to reset the flip-flop costs no more.
    wait_until(t + kStatusReadNs);
    t = now_ns();
  }
  const std::uint8_t status = status_at(t);
  mc.unchanged_status_reads = status == mc.last_status ? mc.unchanged_status_reads + 1 : 0;
  mc.last_status = status;
  g_vga.reset_attribute_flipflop();
  return status;
}

}  // namespace pc::detail
