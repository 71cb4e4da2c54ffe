// The files a run writes (the sound file, screenshots) must never be the tune it reads: a path
// that names the tune, under any name (a link, another spelling), is refused before anything
// is read or written.
#pragma once

#include <string>

#include "host/options.h"

namespace host {

// The message for the first output of `o` that is the tune file itself (the same device and
// inode), or empty when none is. The tune is TUNE, or without one the default tune where the
// show will find it.
std::string output_naming_tune(const Options& o);

}  // namespace host
