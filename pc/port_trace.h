// A port trace as text: one line per access, "TIME_NS in|out 8|16 PORT VALUE", the port and
// the value in hexadecimal (4 digits for the port, 2 or 4 for the value, by the width), e.g.
// "16683350 out 16 03C4 0F02" or "16683350 in 8 03DA 09".
#pragma once

#include <cstdio>
#include <string>

#include "pc/bus.h"

namespace pc {

std::string format_port_access(const PortAccess& access);

// Writes every access it observes to a stream, a line each; installed as the bus's observer
// for as long as it lives. The stream is the caller's, and so is making a file of it.
class PortTraceWriter : public PortObserver {
 public:
  explicit PortTraceWriter(std::FILE* out);
  ~PortTraceWriter() override;
  PortTraceWriter(const PortTraceWriter&) = delete;
  PortTraceWriter& operator=(const PortTraceWriter&) = delete;

  void on_access(const PortAccess& access) override;

 private:
  std::FILE* out_;
};

}  // namespace pc
