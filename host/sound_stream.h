// The sound stream of a run, beside the frame path: a pull source rendered on the machine's
// clock, behind the modelled PC's sound card port, handed to the run's sound sinks (the WAV
// file, the video file's sound track) and, in real time, read by a sound device (SDL2 audio,
// host/sdl/audio.h) through a resampling queue on the device's own clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/sound.h"

namespace host {
class SoundSink;
}

namespace host::audio {

// Fills `frames` frames of interleaved signed 16-bit samples at the rate given to play().
// Called from the device's thread in real time, from the show's thread in virtual time.
using Source = pc::sound::Source;

// A sound device that plays the stream in real time, as the window shows the frames: the
// stream opens it when the first sound plays and it reads the stream from its own thread.
class Device {
 public:
  // What the device calls for each of its buffers: the next `frames` frames it plays
  // (interleaved, in the format it was opened with).
  using Read = std::function<void(std::int16_t* out, std::size_t frames)>;

  virtual ~Device() = default;
  // Whether one can be opened, asked without opening it; false with the reason in `why`.
  virtual bool present(std::string& why) = 0;
  // Opens the device at `rate_hz` with `channels`, reading through `read` from now on; the
  // frames it asks at a time in `buffer_frames`. False with the reason in `why`.
  virtual bool open(int rate_hz, int channels, Read read, std::size_t& buffer_frames, std::string& why) = 0;
  // Closes it: no read after this returns.
  virtual void close() = 0;
  // Silences it at once, with no read after this returns, and leaves it for the process's
  // exit to close.
  virtual void leave() = 0;
  // While it is not open: lets go of what only an open device needs (its driver).
  virtual void release() = 0;
};

// The device real-time runs play on (nullptr: none, the default); kept from run to run.
void set_device(Device* device);

struct Config {
  bool real_time = true;      // real time: the device may be opened; virtual: never
  bool device_allowed = true;  // false: no device even in real time
  std::vector<SoundSink*> sinks;  // given the whole stream from time 0, until shutdown
  // With real_time false: a lead-in in virtual time before go_live; the stream up to then is
  // rendered (the music moves on) and not played.
  bool lead_in = false;
};

// Once, before the show starts (again only after shutdown; a new configure ends the old run).
void configure(const Config& config);
// Whether an output can be opened: the device (real time) or a sink.
bool output_available();
// Starts pulling from src at rate_hz with 1 or 2 channels; replaces any current source. The
// first call fixes the output's rate and channels; a later source in another format is
// converted to it. The sinks learn the format at the first call (so only once a tune has been
// read) and get the silence since time 0.
void play(int rate_hz, int channels, Source src);
// Silence from now on (the sinks go on getting silence).
void stop();
// Renders the stream up to t_ns of the machine clock: to the sinks and, in real time, to the
// device's queue. The stream follows the clock alone, so second t of a file is second t of the
// show in both kinds of time. In virtual time the host calls it at every frame boundary; in
// real time, with sinks, a thread of the output calls it every few milliseconds, and the
// device's read before it takes samples. Never runs back.
void advance_to(std::int64_t t_ns);
// The end of a lead-in: from now on the output plays in real time, from where the stream stands.
void go_live();
// End of run: the sinks get the stream up to now and are let go (their owner finishes them).
// The device plays out what it has, fades, and stays open for the next run.
void shutdown();
// The program's end: the device is silenced at once and left for the process's exit to close,
// so the end does not wait out the device thread's sleeps. The device's library is not to be
// shut down after this (device_left tells).
void leave_device();
bool device_left();

// How loud the device plays, a gain from 0 (silent) to 1 (the stream as it is), for the listener
// alone: the sinks get the stream unchanged. A change ramps over a few milliseconds. Kept from
// one run to the next. Any thread.
void set_device_level(double gain);

// What failed when a run that plays live found no sound device to play on (said once on
// standard error then), or empty while none has failed. Any thread.
std::string no_device();

// The output as the sound card of the modelled PC (present = output_available, open = play).
pc::sound::Card& card();

}  // namespace host::audio
