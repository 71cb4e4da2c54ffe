#include "pc/port_trace.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace pc {

std::string format_port_access(const PortAccess& a) {
  char line[64];
  std::snprintf(line, sizeof line, "%" PRId64 " %s %d %04X %0*X", a.time_ns, a.in ? "in" : "out", int(a.width),
                unsigned(a.port), a.width == 16 ? 4 : 2, unsigned(a.value));
  return line;
}

std::unique_ptr<PortTraceWriter> PortTraceWriter::open(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write the port trace " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  auto writer = std::make_unique<PortTraceWriter>(f);
  writer->owns_ = true;
  set_port_observer(writer.get());
  return writer;
}

PortTraceWriter::~PortTraceWriter() {
  if (detail::g_port_observer == this) set_port_observer(nullptr);
  if (owns_) std::fclose(out_);
}

void PortTraceWriter::on_access(const PortAccess& access) {
  std::fputs(format_port_access(access).c_str(), out_);
  std::fputc('\n', out_);
}

}  // namespace pc
