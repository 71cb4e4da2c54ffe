// The sound card as the programs see it: a port the host plugs its sound output into. The music
// kit opens it at a rate and channel count with a source it pulls samples from, and before it
// changes what the source plays it has the output render up to now, so the change lands at its
// own instant of the machine's clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pc::sound {

// Fills `frames` frames of interleaved signed 16-bit samples at the rate the source was opened
// with. Called from whichever thread renders (the audio thread in real time, the show's thread
// in virtual time), so a source guards its own state.
using Source = std::function<void(std::int16_t* out, std::size_t frames)>;

// Sample frames at `rate_hz` before `t_ns` of the machine's clock: sample n is at n / rate_hz s.
inline std::int64_t frames_before(std::int64_t t_ns, int rate_hz) {
  return t_ns <= 0 ? 0 : std::int64_t(static_cast<__int128>(t_ns) * rate_hz / 1000000000);
}

// What the host installs. The output owns the timing: sample n of its stream belongs to n / rate
// seconds of the machine's clock.
class Card {
 public:
  virtual ~Card() = default;
  // Whether anything can be heard or recorded at all.
  virtual bool present() = 0;
  // While not present: why, in a few words for the user (empty: no reason to tell).
  virtual std::string why_absent() { return {}; }
  // Starts pulling from `source` at `rate_hz` with 1 or 2 channels, from now on; replaces the
  // current source.
  virtual void open(int rate_hz, int channels, Source source) = 0;
  // Silence from now on.
  virtual void stop() = 0;
  // Renders the stream up to `t_ns` of the machine's clock.
  virtual void render_to(std::int64_t t_ns) = 0;
};

// The card the host plugged in; nullptr unplugs it. The card outlives its installation. Loading
// a program leaves it in place: it is the machine's hardware, not the program's state.
void install(Card* card);

// The port's calls, for the programs. Without a card nothing is present and the rest do nothing.
bool present();
std::string why_absent();
void open(int rate_hz, int channels, Source source);
void stop();
// Renders everything up to now on the machine's clock: called before a change to the source's
// state that must not reach back into sound already due.
void render_to_now();

}  // namespace pc::sound
