// The frame outputs take a pc::vga::Frame (DAC indices and their colours). Until the adapter
// composes one itself, this builds it from a snapshot through the RGB composer.
#pragma once

#include "pc/frame.h"
#include "pc/vga.h"

namespace host {

// (The snapshot's DAC is borrowed for the work and given back.)
void compose_frame(pc::vga::Snapshot& snapshot, pc::vga::Frame& out);

}  // namespace host
