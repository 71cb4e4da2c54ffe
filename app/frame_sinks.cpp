// Delivering a frame boundary to the outputs that want it.
#include "app/frame_sinks.h"

#include <utility>

namespace app {

void FrameSinks::deliver(std::int64_t index, const pc::vga::Adapter& vga) {
  const pc::vga::Frame* picture = nullptr;
  for (Installed& s : sinks_) {
    if (!s.sink->wants(index)) continue;
    if (!picture) picture = &pictures_.take(vga);
    s.sink->frame(index, *picture, std::exchange(s.seen, picture->serial) != picture->serial);
  }
}

}  // namespace app
