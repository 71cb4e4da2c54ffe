// Where the video file's encoders come from: a module loaded on first use (video_module_dl.cpp)
// or, where the programs are linked statically, linked in (video_module_linked.cpp).
#pragma once

#include <string>

#include "host/ffmpeg/video_file.h"

namespace host {

// The encoders' entry point; nullptr with the reason in `why`.
CreateVideoFile video_module(std::string& why);

}  // namespace host
