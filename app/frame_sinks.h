// The frame sinks of a run as one list: at each frame boundary the picture is taken only when
// one of them wants the frame (composed only when scan-out has changed, and compared with the
// one before once for all of them).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/sink.h"
#include "pc/vga.h"

namespace app {

class FrameSinks {
 public:
  void add(host::FrameSink& sink) { sinks_.push_back({&sink, 0}); }
  bool empty() const { return sinks_.empty(); }
  // Frame boundary `index`: each sink that wants it gets the picture (taken for the first that
  // wants it), told whether it changed since that sink's last one.
  void deliver(std::int64_t index, const pc::vga::Adapter& vga);

 private:
  struct Installed {
    host::FrameSink* sink;
    std::uint64_t seen;  // the serial of the picture the sink got last
  };
  std::vector<Installed> sinks_;
  pc::vga::FrameTaker pictures_;
};

}  // namespace app
