// The video encoders linked into the program, as in the Windows build. That build's FFmpeg has
// no H.264 encoder: the one there is (x264) is under the GPL, which would bind the whole
// statically linked program; the lossless MKV and the GIF have encoders of FFmpeg's own.
#include "host/ffmpeg/video_module.h"

extern "C" host::VideoFile* glimo_create_video_file(const host::VideoFileSettings& settings,
                                                    host::VideoContainer container, std::string& error);

namespace host {

CreateVideoFile video_module(std::string&) { return &glimo_create_video_file; }

std::string container_missing(VideoContainer container) {
  if (container != VideoContainer::mp4) return {};
  return "no MP4 (the H.264 encoder is under the GPL, which a program linked with it statically would come "
         "under): .mkv or .gif";
}

}  // namespace host
