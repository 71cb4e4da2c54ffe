// The sound device on SDL2 audio: a thin reader of the run's sound stream (host/sound_stream.h),
// as the window is a reader of its frames. SDL is loaded by the first run that asks for it.
#pragma once

#include "host/sound_stream.h"

namespace host::audio {

// The SDL2 device, for set_device.
Device& sdl_device();

}  // namespace host::audio
