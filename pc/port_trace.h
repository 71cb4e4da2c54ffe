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
//
// A trace to a regular file is written beside it under a name of its own and takes the name
// asked for only at finish(keep = true), so a run that never started its tune leaves nothing,
// and a file of that name is replaced only by a whole trace. A device or a pipe is written
// directly.
class PortTraceWriter : public PortObserver {
 public:
  // Writes to `out`, which stays the caller's; install it with set_port_observer.
  explicit PortTraceWriter(std::FILE* out) : out_(out) {}
  // Creates the file for `path` and installs the writer as the bus's observer; nullptr with a
  // message in `error` when it cannot be created.
  static std::unique_ptr<PortTraceWriter> open(const std::string& path, std::string& error);
  // Uninstalls itself if it is the observer; a file it opened and that was not finished is
  // removed.
  ~PortTraceWriter() override;

  void on_access(const PortAccess& access) override;

  // Uninstalls itself and closes the file it opened: kept under its name, or (keep false)
  // removed. False with a message in `error` when the trace could not be written whole; a
  // regular file is removed then.
  bool finish(bool keep, std::string& error);
  // On a way out that cannot wait for the show's thread: the file being written goes, its
  // name asked for is left as it was. Safe while accesses are still written.
  void abandon() const;

 private:
  std::FILE* out_;
  bool owns_ = false;
  std::string path_;     // the name asked for
  std::string writing_;  // the name it is written under until it is finished; empty: path_
};

}  // namespace pc
