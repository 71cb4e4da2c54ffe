// The MOD playback kit: the device table and its menu, the checks a module must pass, and the
// playback itself, decoded and mixed by libxmp and pulled through the sound card port. While a
// tune plays, the timer ticks at the kit's own rate, as the sample interrupt of the card did.
#include "modkit/modkit.h"

#include <xmp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "modkit/module_file.h"
#include "modkit/speaker.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/sound.h"
#include "pc/console.h"

namespace {

constexpr int kPcSpeaker = 0;
constexpr int kSoundBlaster = 7;
constexpr int kNoSound = 15;
constexpr std::int16_t kNoSoundChoice = 255;

const char* const kDeviceNames[16] = {
    "PC Speaker",
    "D/A converter on LPT1",
    "D/A converter on LPT2",
    "D/A converter on LPT3",
    "D/A on 1&2   (Stereo)",
    "D/A on 1&2     (Mono)",
    "Reserved",
    "Sound Blaster   (220)",
    "Mono D/A User Defined",
    "Stereo D/A User Def",
    "\"Stereo-on-1\"  (LPT?)",
    "Disney Snd Src (LPT1)",
    "Disney Snd Src (LPT2)",
    "Disney Snd Src (LPT3)",
    "Quad-on-one    (LPT?)",
    "No sound",
};

constexpr std::size_t kMaxNameChars = 52;

// The card's sample interrupt ran from the timer, whose 8-bit count sets the lowest rate
// (1193182 / 256); libxmp mixes at most XMP_MAX_SRATE.
constexpr unsigned kMinMixHz = modkit::kLowestMixHz;
constexpr unsigned kMaxMixHz = XMP_MAX_SRATE;
constexpr unsigned kTimerHz = unsigned(pc::kPitHz);

using modkit::Status;
using modkit::kPlaying, modkit::kNotAMod, modkit::kAlreadyPlaying, modkit::kOutOfMemory;

// Everything the kit holds, as at load.
struct KitState {
  bool initialised = false;
  std::array<bool, 16> present{};

  bool volume_called = false;
  std::array<int, 4> levels{};  // 0-255 per channel

  int separation = modkit::kDefaultStereoSeparation;
  modkit::Interpolation interpolation = modkit::Interpolation::nearest;

  xmp_context ctx = nullptr;
  bool playing = false;
  bool repeat = true;
  bool ended = false;
  int device = kNoSound;
  std::optional<modkit::Speaker> speaker;  // while the PC speaker plays
  bool stops_at_exit = false;  // modstop is registered with atexit
  bool told_mix_rate = false;  // a mix rate above the mixer's was reported
  std::string refused;  // why the last modsetup did not start its tune
};

struct Kit : KitState {
  // Guards the state but `present`, `stops_at_exit` and `told_mix_rate`, which only the show's
  // thread touches: the audio thread renders.
  std::mutex mutex;
};

Kit& kit() {
  static Kit k;
  return k;
}

// --- Playback ---

int present_device(int dev) {
  const Kit& k = kit();
  if (dev < 0 || dev > 15) return kNoSound;
  while (!k.present[std::size_t(dev)]) dev = (dev + 1) & 15;
  return dev;
}

// With the lock held: libxmp's channel volumes carry the levels relative to the loudest,
// and the mix is scaled by the loudest / 256 (so equal levels scale exactly by level / 256).
void apply_levels(Kit& k) {
  const int top = *std::max_element(k.levels.begin(), k.levels.end());
  for (int c = 0; c < 4; ++c) xmp_channel_vol(k.ctx, c, top == 0 ? 0 : (k.levels[std::size_t(c)] * 100 + top / 2) / top);
}

// With the lock held: `frames` frames of the mix at the mix rate, scaled by the levels. False,
// with nothing written, once the tune has ended.
bool mix(Kit& k, std::int16_t* out, std::size_t frames) {
  const std::size_t samples = frames * std::size_t(k.device == kPcSpeaker ? 1 : 2);
  if (!k.playing || k.ended) return false;
  if (xmp_play_buffer(k.ctx, out, int(samples * 2), k.repeat ? 0 : 1) != 0) {
    k.ended = true;
    return false;
  }
  const int gain = *std::max_element(k.levels.begin(), k.levels.end());
  for (std::size_t i = 0; i < samples; ++i) out[i] = std::int16_t((int(out[i]) * gain) >> 8);
  return true;
}

// The sound output's source: the card plays the mix, the speaker its pulses (at its own rate).
void render(std::int16_t* out, std::size_t frames) {
  Kit& k = kit();
  std::lock_guard lock(k.mutex);
  if (k.speaker) {
    k.speaker->render(out, frames, [&k](std::int16_t* m, std::size_t n) { return mix(k, m, n) ? n : 0; });
  } else if (!mix(k, out, frames)) {
    std::fill_n(out, frames * 2, std::int16_t(0));
  }
}

// The mix rate libxmp can take; above its highest, once a run, a word on standard error.
unsigned mix_rate(Kit& k, std::uint16_t asked) {
  if (asked > kMaxMixHz && !k.told_mix_rate) {
    k.told_mix_rate = true;
    pc::say("a mix rate of %u is more than the mixer takes: playing at %u", unsigned(asked),
                 kMaxMixHz);
  }
  return std::clamp<unsigned>(asked, kMinMixHz, kMaxMixHz);
}

int xmp_interpolation(modkit::Interpolation mode) {
  switch (mode) {
    case modkit::Interpolation::linear: return XMP_INTERP_LINEAR;
    case modkit::Interpolation::spline: return XMP_INTERP_SPLINE;
    case modkit::Interpolation::nearest: break;
  }
  return XMP_INTERP_NEAREST;
}

void release(Kit& k) {
  if (!k.ctx) return;
  xmp_end_player(k.ctx);
  xmp_release_module(k.ctx);
  xmp_free_context(k.ctx);
  k.ctx = nullptr;
}

// At a program load the tune ends and the kit forgets everything, the levels ever set included.
const pc::ResetAtLoad kReset{[] {
  Kit& k = kit();
  std::lock_guard lock(k.mutex);
  release(k);
  static_cast<KitState&>(k) = KitState{};
}};

// Loads and starts the module in a context of its own; the status, and the context on success.
Status start_player(const std::vector<std::uint8_t>& bytes, unsigned rate, bool mono, bool repeat, xmp_context& out,
                    std::string& why) {
  xmp_context ctx = xmp_create_context();
  if (!ctx) {
    why = "no memory for the player";
    return kOutOfMemory;
  }
  const Status loaded = modkit::load_module(ctx, bytes, &why);
  if (loaded != kPlaying) {
    xmp_free_context(ctx);
    return loaded;
  }
  xmp_module_info info;
  xmp_get_module_info(ctx, &info);
  // Repeating, the tune goes on at the first position after the last, whatever restart the
  // file names. (Played once, libxmp's own end of the song, from the file's restart, holds.)
  if (repeat) info.mod->rst = 0;
  const int started = xmp_start_player(ctx, int(rate), mono ? XMP_FORMAT_MONO : 0);
  if (started != 0) {
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    why = "the player did not start";
    return started == -XMP_ERROR_SYSTEM ? kOutOfMemory : kNotAMod;
  }
  out = ctx;
  return kPlaying;
}

}  // namespace

void modinit() {
  // Asked before the lock is taken: the sound output calls back into the kit under its own.
  const bool card = pc::sound::present();
  Kit& k = kit();
  std::lock_guard lock(k.mutex);
  k.present = {};
  k.present[kPcSpeaker] = true;
  k.present[kSoundBlaster] = card;
  k.present[kNoSound] = true;
  k.initialised = true;
}

void moddevice(std::int16_t* dev) {
  Kit& k = kit();
  if (!k.initialised) modinit();
  // The menu's lines are the program's output; why the card is missing goes beside them.
  if (!k.present[kSoundBlaster]) {
    const std::string why = pc::sound::why_absent();
    if (!why.empty()) pc::say("no sound card in the menu: %s", why.c_str());
  }
  for (int n = 0; n < 16; ++n)
    if (k.present[std::size_t(n)]) std::printf("%c.    %-21s\r\n", 'a' + n, kDeviceNames[n]);
  std::printf("\n\rSelect an output device : ");
  std::fflush(stdout);
  for (;;) {
    const int key = pc::getch_or_eof();
    if (key < 0) {
      std::printf("\r\n");
      std::fflush(stdout);
      pc::say("no input at the device menu: taking \"No sound\"");
      *dev = kNoSoundChoice;
      return;
    }
    // A key without a character comes as 0 and its code, which is no letter either.
    if (key == 0) {
      pc::getch_or_eof();
      continue;
    }
    const int n = key - 'a';
    if (n < 0 || n > 15 || !k.present[std::size_t(n)]) continue;
    if (n == kNoSound) {
      std::printf("\r\n");
      *dev = kNoSoundChoice;
    } else {
      std::printf("%c\r\n", key);
      *dev = std::int16_t(n);
    }
    std::fflush(stdout);
    return;
  }
}

void modvolume(std::int16_t v1, std::int16_t v2, std::int16_t v3, std::int16_t v4) {
  // The output gets what played up to now at the old levels first (the output's lock before
  // the kit's, as everywhere).
  pc::sound::render_to_now();
  Kit& k = kit();
  std::lock_guard lock(k.mutex);
  k.levels = {v1 & 0xFF, v2 & 0xFF, v3 & 0xFF, v4 & 0xFF};
  k.volume_called = true;
  if (k.playing) apply_levels(k);
}

void modsetup(const char* md, std::int16_t mode, std::int16_t slide, std::uint16_t mix, std::int16_t dev,
              std::int16_t* stat) {
  Kit& k = kit();
  if (!k.initialised) modinit();
  std::string why;
  const auto refuse = [&](Status status) {
    std::lock_guard lock(k.mutex);
    k.refused = why;
    *stat = status;
  };
  {
    std::lock_guard lock(k.mutex);
    if (k.playing) {
      k.refused = "a tune is playing";
      *stat = kAlreadyPlaying;
      return;
    }
  }
  std::size_t length = 0;
  while (length <= kMaxNameChars && md[length] != '\0') ++length;
  if (length > kMaxNameChars) {
    why = "a name longer than " + std::to_string(kMaxNameChars) + " characters";
    return refuse(kNotAMod);
  }

  std::vector<std::uint8_t> bytes;
  Status status = modkit::read_module(md, bytes, &why);
  if (status != kPlaying) return refuse(status);
  if (slide == 1) modkit::strip_volume_slides(bytes);

  const unsigned rate = mix_rate(k, mix);
  const int device = present_device(dev);
  xmp_context ctx = nullptr;
  status = start_player(bytes, rate, device == kPcSpeaker, mode == 4, ctx, why);
  if (status != kPlaying) return refuse(status);
  {
    std::lock_guard lock(k.mutex);
    k.refused.clear();
    k.ctx = ctx;
    // Under the lock the setters take, so a change can never fall between.
    xmp_set_player(k.ctx, XMP_PLAYER_MIX, k.separation);
    xmp_set_player(k.ctx, XMP_PLAYER_INTERP, xmp_interpolation(k.interpolation));
    k.device = device;
    k.repeat = mode == 4;
    k.ended = false;
    if (device == kPcSpeaker) k.speaker.emplace(rate, kTimerHz / rate);
    // A tune starts silent until the levels have been set once, and at full level after that.
    k.levels.fill(k.volume_called ? 255 : 0);
    apply_levels(k);
    k.playing = true;
  }
  // One timer interrupt a sample, every (rate * 10 / 182)-th passed on to the old handler: the
  // tick keeps near 18.2 Hz.
  pc::set_tick_divisor((kTimerHz / rate) * ((rate * 10u) / 182u));
  if (device == kPcSpeaker) {
    pc::sound::open(modkit::Speaker::kOutputHz, 1, render);
  } else if (device != kNoSound) {
    pc::sound::open(int(rate), 2, render);
  }
  // Like the card's driver, the kit gives the timer back when the program ends.
  if (!k.stops_at_exit) {
    k.stops_at_exit = true;
    pc::atexit(modstop);
  }
  *stat = kPlaying;
}

void modstop() {
  Kit& k = kit();
  {
    std::lock_guard lock(k.mutex);
    if (!k.playing) return;
  }
  pc::sound::stop();
  {
    std::lock_guard lock(k.mutex);
    release(k);
    k.speaker.reset();
    k.playing = false;
  }
  pc::set_tick_divisor(pc::kDefaultTickDivisor);
}

namespace modkit {

void set_stereo_separation(int percent) {
  pc::sound::render_to_now();  // as for the levels: what played so far first
  Kit& k = kit();
  std::lock_guard lock(k.mutex);
  k.separation = std::clamp(percent, 0, 100);
  if (k.ctx) xmp_set_player(k.ctx, XMP_PLAYER_MIX, k.separation);
}

std::string refused_tune() {
  Kit& k = kit();
  std::lock_guard lock(k.mutex);
  return k.refused;
}

void set_interpolation(Interpolation mode) {
  pc::sound::render_to_now();
  Kit& k = kit();
  std::lock_guard lock(k.mutex);
  k.interpolation = mode;
  if (k.ctx) xmp_set_player(k.ctx, XMP_PLAYER_INTERP, xmp_interpolation(mode));
}

}  // namespace modkit
