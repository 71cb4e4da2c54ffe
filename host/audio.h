// The sound output of this computer as the music kit sees it: a pull source of PCM that the
// host plays through SDL2 audio in real time and/or records to a WAV file on the show clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace host {
class SoundSink;
}

namespace host::audio {

// Fills `frames` frames of interleaved signed 16-bit samples at the rate given to play().
// Called from the audio thread in real time, from the show's thread in virtual time.
using Source = std::function<void(std::int16_t* out, std::size_t frames)>;

struct Config {
  bool real_time = true;      // real time: an SDL device may be opened; virtual: never
  bool device_allowed = true;  // false: no SDL audio device even in real time
  std::string wav_path;        // non-empty: record everything to this WAV file
  SoundSink* sink = nullptr;   // also hands everything recorded to this (a video file's track)
  // With real_time false: a lead-in in virtual time before go_live; the sound up to then is
  // rendered (the music moves on) and not played.
  bool lead_in = false;
};

// Once, before the show starts (again only after shutdown; a new configure ends the old run).
// False, with a message on standard error, when the WAV file cannot be created.
bool configure(const Config& config);
// Whether an output can be opened: an SDL audio device (real time) or the WAV file.
bool output_available();
// Starts pulling from src at rate_hz with 1 or 2 channels; replaces any current source. The
// first call fixes the output's rate and channels; a later source in another format is
// converted to it.
void play(int rate_hz, int channels, Source src);
// Silence from now on (the WAV file goes on recording silence).
void stop();
// Virtual time: renders everything up to t_ns of the machine clock (into the WAV file).
// The host calls it at every frame boundary and once at the end.
void advance_to(std::int64_t t_ns);
// The end of a lead-in: from now on the output plays in real time, from where the music stands.
void go_live();
// Real time: holds the music where it is (the device plays silence and the file records
// nothing) or lets it play on. Any thread.
void hold(bool held);
// End of run: flushes and closes the WAV file, closes the device.
void shutdown();

}  // namespace host::audio
