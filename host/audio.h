// The sound output of this computer, behind the modelled PC's sound card port: a pull source of
// PCM rendered on the machine's clock, recorded to a WAV file and, in real time, played through
// SDL2 audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc/sound.h"

namespace host {
class SoundSink;
}

namespace host::audio {

// Fills `frames` frames of interleaved signed 16-bit samples at the rate given to play().
// Called from the audio thread in real time, from the show's thread in virtual time.
using Source = pc::sound::Source;

struct Config {
  bool real_time = true;      // real time: an SDL device may be opened; virtual: never
  bool device_allowed = true;  // false: no SDL audio device even in real time
  std::string wav_path;        // non-empty: record everything to this WAV file
  SoundSink* sink = nullptr;   // also hands the stream to this (a video file's sound track)
  // With real_time false: a lead-in in virtual time before go_live; the stream up to then is
  // rendered (the music moves on) and not played.
  bool lead_in = false;
};

// Once, before the show starts (again only after shutdown; a new configure ends the old run).
void configure(const Config& config);
// Whether an output can be opened: an SDL audio device (real time) or the WAV file.
bool output_available();
// Starts pulling from src at rate_hz with 1 or 2 channels; replaces any current source. The
// first call fixes the output's rate and channels; a later source in another format is
// converted to it. The WAV file is created here, at the first call (so only once a tune has
// been read), holding the silence since time 0; when it cannot be, a message goes to standard
// error and the show goes on.
void play(int rate_hz, int channels, Source src);
// Silence from now on (the WAV file goes on recording silence).
void stop();
// Renders the stream up to t_ns of the machine clock: into the WAV file and, in real time, to
// the device's queue. The stream follows the clock alone, so second t of the file is second t
// of the show in both kinds of time. In virtual time the host calls it at every frame boundary;
// in real time a thread of the output calls it every few milliseconds, and the device's
// callback before it takes samples. Never runs back.
void advance_to(std::int64_t t_ns);
// The end of a lead-in: from now on the output plays in real time, from where the stream stands.
void go_live();
// End of run: flushes and closes the WAV file, closes the device. False (with a message on
// standard error) when the WAV file asked for could not be created or written; nothing of it
// is left then. Nothing played, no file.
bool shutdown();

// The output as the sound card of the modelled PC (present = output_available, open = play).
pc::sound::Card& card();

}  // namespace host::audio
