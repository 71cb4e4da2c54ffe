// A port trace as text: one line per access, "TIME_NS in|out 8|16 PORT VALUE", the port and
// the value in hexadecimal (4 digits for the port, 2 or 4 for the value, by the width), e.g.
// "16683350 out 16 03C4 0F02" or "16683350 in 8 03DA 09".
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "pc/bus.h"

namespace pc {

std::string format_port_access(const PortAccess& access);

// Writes every access it observes to a file, a line each.
class PortTraceWriter : public PortObserver {
 public:
  // Writes to `out`, which stays the caller's; install it with set_port_observer.
  explicit PortTraceWriter(std::FILE* out) : out_(out) {}
  // Creates the file at `path` and installs the writer as the bus's observer; nullptr with a
  // message in `error` when the file cannot be created.
  static std::unique_ptr<PortTraceWriter> open(const std::string& path, std::string& error);
  // Uninstalls itself if it is the observer; closes the file if it opened it.
  ~PortTraceWriter() override;

  void on_access(const PortAccess& access) override;

 private:
  std::FILE* out_;
  bool owns_ = false;
};

}  // namespace pc
