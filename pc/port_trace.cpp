/*
 * Formats each observed port access and appends it to the caller's stream, unbuffered by the
 * writer itself.
 */
#include "pc/port_trace.h"

#include <cinttypes>
#include <cstdio>

namespace pc {

std::string format_port_access(const PortAccess& a) {
  char line[64];
  // The * takes its digit count from the width: 2 prints as 0002 at 16 bits.
  std::snprintf(line, sizeof line, "%" PRId64 " %s %d %04X %0*X", a.time_ns, a.in ? "in" : "out", int(a.width),
                unsigned(a.port), a.width == 16 ? 4 : 2, unsigned(a.value));
  return line;
}

PortTraceWriter::PortTraceWriter(std::FILE* out) : out_(out) { set_port_observer(this); }

PortTraceWriter::~PortTraceWriter() {
  // An observer installed since then stays in place.
  if (detail::g_port_observer == this) set_port_observer(nullptr);
}

void PortTraceWriter::on_access(const PortAccess& access) {
  std::fputs(format_port_access(access).c_str(), out_);
  std::fputc('\n', out_);
}

}  // namespace pc
