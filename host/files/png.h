// Screenshots and snapshots: a composed frame as a 640 x 480 PNG, each pixel two dots wide. The
// picture has at most 256 colours, so the file is 8-bit indexed: the frame's DAC indices, and
// its palette as the PNG's.
#pragma once

#include <string>

#include "pc/frame.h"

namespace host {

// Writes `frame` to `path`. On failure returns false with `error` saying which file and why, and
// leaves no partial file behind.
bool write_png(const std::string& path, const pc::vga::Frame& frame, std::string& error);

// Writes `frame` to the first of NAME-0001.png, NAME-0002.png, ... (NAME the program's) that
// does not exist yet in directory `dir`; the name chosen in `path`. On failure false with `error`, as write_png.
bool write_numbered_png(const std::string& dir, const pc::vga::Frame& frame, std::string& path, std::string& error);

}  // namespace host
