// Placeholder until the audio output lands: no device, nothing recorded.
#include "host/audio.h"

namespace host::audio {

void configure(const Config&) {}
bool output_available() { return false; }
void play(int, int, Source) {}
void stop() {}
void advance_to(std::int64_t) {}
void shutdown() {}

}  // namespace host::audio
