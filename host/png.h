// Screenshots: a composed frame as a 640 x 480 PNG, each pixel two dots wide.
#pragma once

#include <cstdint>
#include <string>

namespace host {

bool write_png(const std::string& path, const std::uint32_t* frame, std::string& error);

}  // namespace host
