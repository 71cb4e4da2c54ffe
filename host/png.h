// Screenshots: a composed frame as a 640 x 480 RGB PNG, each pixel two dots wide.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Writes `frame` (pc::vga::kWidth x kHeight pixels, 0x00RRGGBB) to `path`. On failure returns
// false with `error` saying which file and why, and leaves no partial file behind.
bool write_png(const std::string& path, const std::uint32_t* frame, std::string& error);

// Writes `frame` to the first of glimo-0001.png, glimo-0002.png, ... that does not exist yet in
// directory `dir`; the name chosen in `path`. On failure false with `error`, as write_png.
bool write_numbered_png(const std::string& dir, const std::uint32_t* frame, std::string& path, std::string& error);

}  // namespace host
