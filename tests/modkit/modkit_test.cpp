// The music kit against generated modules, rendered in virtual time by a recording sound card:
// the device menu, the status of each kind of file, the tick rate, levels, repeat, volume slides
// and the devices' sound.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "modkit/modkit.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/sound.h"
#include "support/capture.h"
#include "support/child.h"
#include "support/recording_card.h"
#include "support/scratch_dir.h"
#include "support/wav_reader.h"
#include "tools/modwriter.h"

namespace {

using testing_support::capture_stdout;
using testing_support::RecordingCard;
using testing_support::ScratchDir;
using testing_support::Wav;

class ModKit : public ::testing::Test {
 protected:
  void SetUp() override { fresh(true); }

  // A freshly loaded program in virtual time, on a machine whose sound card records (present)
  // or has no output to open (absent).
  void fresh(bool present) {
    card_.reset();
    pc::load_program(pc::TimeKind::virtual_time);
    card_.emplace(present);
    modinit();
  }
  RecordingCard& card() { return *card_; }

  std::string write_mod(const modwriter::Module& m, const std::string& name = "t.mod") {
    const std::string path = dir.file(name);
    modwriter::write_file(path, modwriter::to_bytes(m));
    return path;
  }

  // Plays the module from `at_ms` for `play_ms`, then silence until `end_ms`.
  Wav render(const std::string& mod, int end_ms, std::int16_t dev = 7, std::uint16_t mix = 6000,
             std::int16_t slide = 0, std::int16_t mode = 4, const std::function<void()>& after_setup = {}) {
    modvolume(255, 255, 255, 255);
    std::int16_t stat = -1;
    modsetup(mod.c_str(), mode, slide, mix, dev, &stat);
    EXPECT_EQ(stat, 0);
    if (after_setup) after_setup();
    pc::delay(unsigned(end_ms));
    modstop();
    return card().recording();
  }

  ScratchDir dir;
  std::optional<RecordingCard> card_;
};

double rms(const Wav& w, double from_s, double to_s) {
  const std::size_t a = std::size_t(from_s * w.rate) * std::size_t(w.channels);
  const std::size_t b = std::min(w.samples.size(), std::size_t(to_s * w.rate) * std::size_t(w.channels));
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += double(w.samples[i]) * w.samples[i];
  return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

// --- The device menu ---

struct MenuCase {
  const char* name;
  bool output;
  std::string_view keys;  // pushed before the menu; none left = end of input
  std::int16_t dev;
  const char* expected;
};

const MenuCase kMenuCases[] = {
    {"with_output_sound_blaster", true, "zbh", 7,
     "a.    PC Speaker           \r\nh.    Sound Blaster   (220)\r\np.    No sound             \r\n"
     "\n\rSelect an output device : h\r\n"},
    {"with_output_speaker", true, "A a", 0,
     "a.    PC Speaker           \r\nh.    Sound Blaster   (220)\r\np.    No sound             \r\n"
     "\n\rSelect an output device : a\r\n"},
    {"without_output_letter_of_absent_card_ignored", false, "hp", 255,
     "a.    PC Speaker           \r\np.    No sound             \r\n\n\rSelect an output device : \r\n"},
    // Ctrl+F4 and Alt+F1 come as 0 and a code that reads as a letter.
    {"extended_keys_are_no_letters", true, std::string_view("\0a\0hp", 5), 255,
     "a.    PC Speaker           \r\nh.    Sound Blaster   (220)\r\np.    No sound             \r\n"
     "\n\rSelect an output device : \r\n"},
    {"end_of_input_is_no_sound", false, "", 255,
     "a.    PC Speaker           \r\np.    No sound             \r\n\n\rSelect an output device : \r\n"},
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class Menu : public ModKit, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(Menu, ListsPresentDevicesAndTakesAListedLetter) {
  const MenuCase& c = GetParam();
  fresh(c.output);
  for (const char k : c.keys) pc::push_key(static_cast<unsigned char>(k));
  std::int16_t dev = -1;
  EXPECT_EQ(capture_stdout([&] { moddevice(&dev); }), c.expected);
  EXPECT_EQ(dev, c.dev);
}

INSTANTIATE_TEST_SUITE_P(Cases, Menu, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Status of modsetup ---

TEST_F(ModKit, StatusOfEachKindOfFile) {
  using modwriter::Module;
  const Module good = modwriter::tone_module();
  const std::vector<std::uint8_t> bytes = modwriter::to_bytes(good);
  auto file = [&](const std::string& name, std::vector<std::uint8_t> b) {
    modwriter::write_file(dir.file(name), b);
    return dir.file(name);
  };
  Module sig = good;
  sig.signature = {'X', 'Y', 'Z', 'W'};
  Module eight = good;
  eight.signature = {'8', 'C', 'H', 'N'};
  eight.channels = 8;
  Module empty = good;
  empty.orders.clear();
  std::vector<std::uint8_t> huge = bytes;
  huge.resize(9u << 20);
  // Signatures of formats that are no four-channel MOD, though libxmp knows them (the loader
  // behind "M&K!" reads out of bounds on crafted files).
  auto signed_as = [&](const char* s) {
    Module m = good;
    std::copy_n(s, 4, m.signature.begin());
    return modwriter::to_bytes(m);
  };
  // A good module whose first bytes make libxmp take it for another format.
  std::vector<std::uint8_t> other_format = bytes;
  std::copy_n("Extended Module: ", 17, other_format.begin());
  // One that only a format tried after the MOD loaders would take (a sample louder than a MOD
  // allows), whose first bytes name OctaMED's and give its title a length of 2^32 - 1: libxmp's
  // test of that format would read the rest of the file into a small buffer on the stack.
  std::vector<std::uint8_t> long_title = bytes;
  std::copy_n("MMD2", 4, long_title.begin());
  long_title[20 + 25] = 0x41;                                                  // sample 1's volume
  const std::uint8_t expansion[] = {0, 0, 0, 100};                             // at 100
  const std::uint8_t title[] = {0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};           // from 0, 2^32 - 1 bytes
  std::copy(std::begin(expansion), std::end(expansion), long_title.begin() + 32);
  std::copy(std::begin(title), std::end(title), long_title.begin() + 144);
  const std::string fifo = dir.file("fifo.mod");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  const struct {
    std::string path;
    std::int16_t stat;
  } cases[] = {
      {dir.file("missing.mod"), 1},
      {file("short_header.mod", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 600)), 1},
      {file("header_but_one.mod", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 1083)), 1},
      {file("empty.mod", {}), 1},
      {file("truncated.mod", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 2)), 1},
      {file("wrong_signature.mod", modwriter::to_bytes(sig)), 1},
      {file("eight_channels.mod", modwriter::to_bytes(eight)), 1},
      {file("m_and_k.mod", signed_as("M&K!")), 1},
      {file("fest.mod", signed_as("FEST")), 1},
      {file("nt.mod", signed_as("N.T.")), 1},
      {file("other_format.mod", other_format), 1},
      {file("long_title.mod", long_title), 1},
      {file("m_bang_k.mod", signed_as("M!K!")), 0},
      {file("flt4.mod", signed_as("FLT4")), 0},
      {file("4chn.mod", signed_as("4CHN")), 0},
      {file("empty_song.mod", modwriter::to_bytes(empty)), 1},
      {file("huge.mod", huge), 4},
      {dir.path().string(), 1},  // a directory
      {fifo, 1},                 // refused at once: nothing waits for a writer
      {"/dev/zero", 1},
      {file("good.mod", bytes), 0},
  };
  for (const auto& c : cases) {
    std::int16_t stat = -1;
    modsetup(c.path.c_str(), 4, 0, 6000, 7, &stat);
    EXPECT_EQ(stat, c.stat) << c.path;
    modstop();
  }
}

TEST_F(ModKit, SecondTuneWhilePlayingIsRefusedAndTheFirstPlaysOn) {
  const std::string mod = write_mod(modwriter::tone_module());
  const Wav w = render(mod, 1000, 7, 6000, 0, 4, [&] {
    std::int16_t stat = -1;
    modsetup(mod.c_str(), 4, 0, 6000, 7, &stat);
    EXPECT_EQ(stat, 2);
  });
  EXPECT_GT(rms(w, 0.1, 1.0), 1000);
}

TEST_F(ModKit, NameOfFiftyTwoCharactersIsTakenAndOneMoreIsRefused) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const std::string n52 = std::string(48, 'n') + ".mod";
  const std::string n53 = std::string(49, 'n') + ".mod";
  write_mod(modwriter::tone_module(), n52);
  write_mod(modwriter::tone_module(), n53);
  std::int16_t stat = -1;
  modsetup(n52.c_str(), 4, 0, 6000, 7, &stat);
  EXPECT_EQ(stat, 0);
  modstop();
  modsetup(n53.c_str(), 4, 0, 6000, 7, &stat);
  EXPECT_EQ(stat, 1);
  std::filesystem::current_path(cwd);
}

// --- Rate and tick ---

TEST_F(ModKit, MixRateSetsOutputRateAndTickWhilePlaying) {
  const std::string mod = write_mod(modwriter::tone_module());
  const struct {
    std::uint16_t mix;
    int rate;
    std::uint32_t divisor;
  } cases[] = {
      {6000, 6000, 198 * 329},    // 18.32 Hz
      {4464, 4661, 255 * 256},    // 70000 cut to 16 bits: below the lowest rate
      {0, 4661, 255 * 256},
      {22050, 22050, 54 * 1211},
      {60000, 49170, 24 * 2701},  // above what the mixer takes
  };
  for (const auto& c : cases) {
    fresh(true);
    EXPECT_EQ(pc::tick_divisor(), pc::kDefaultTickDivisor);
    const Wav w = render(mod, 500, 7, c.mix, 0, 4, [&] { EXPECT_EQ(pc::tick_divisor(), c.divisor) << c.mix; });
    EXPECT_EQ(pc::tick_divisor(), pc::kDefaultTickDivisor);
    EXPECT_EQ(w.rate, c.rate);
    EXPECT_EQ(w.frames(), std::size_t(c.rate / 2));
  }
}

TEST_F(ModKit, MixRateAboveTheMixersIsSaidOnce) {
  // Once a run: a program loaded again says it again.
  const std::string mod = write_mod(modwriter::tone_module());
  const std::string expected =
      pc::program_name() + ": a mix rate of 60000 is more than the mixer takes: playing at 49170\n";
  for (int run = 0; run < 2; ++run) {
    fresh(true);
    const std::string said = testing_support::capture_stderr([&] {
      for (const std::uint16_t mix : {49170, 60000, 65535}) {
        std::int16_t stat = -1;
        modsetup(mod.c_str(), 4, 0, mix, 7, &stat);
        modstop();
      }
    });
    EXPECT_EQ(said, expected) << run;
  }
}

// --- Levels ---

TEST_F(ModKit, TunesStartSilentUntilLevelsAreFirstSet) {
  // The kit remembers whether the levels were ever set until the program is loaded again.
  const std::string mod = write_mod(modwriter::tone_module());
  ASSERT_GT(rms(render(mod, 500), 0, 0.5), 1000);
  fresh(true);
  std::int16_t stat = -1;
  modsetup(mod.c_str(), 4, 0, 6000, 7, &stat);
  ASSERT_EQ(stat, 0);
  pc::delay(500);
  modstop();
  const Wav& w = card().recording();
  EXPECT_EQ(w.frames(), 3000u);
  EXPECT_TRUE(std::all_of(w.samples.begin(), w.samples.end(), [](std::int16_t v) { return v == 0; }));
}

TEST_F(ModKit, LevelsScaleThePlayingTune) {
  modwriter::Module m = modwriter::tone_module();
  m.patterns[0][0][1] = modwriter::Cell{modwriter::note("G-2"), 1, 0, 0};  // a second channel
  const std::string mod = write_mod(m);
  const Wav full = render(mod, 1000);
  ASSERT_GT(rms(full, 0, 1), 1000);

  // Set before the tune, a level does not carry over: the tune starts at full level.
  fresh(true);
  modvolume(10, 10, 10, 10);
  std::int16_t stat = -1;
  modsetup(mod.c_str(), 4, 0, 6000, 7, &stat);
  pc::delay(1000);
  modstop();
  EXPECT_EQ(card().recording().samples, full.samples);

  fresh(true);
  const Wav half = render(mod, 1000, 7, 6000, 0, 4, [] { modvolume(128, 128, 128, 128); });
  ASSERT_EQ(half.samples.size(), full.samples.size());
  for (std::size_t i = 0; i < full.samples.size(); ++i)
    ASSERT_NEAR(half.samples[i], full.samples[i] * 128.0 / 255.0, 1.5) << i;

  fresh(true);
  const Wav none = render(mod, 1000, 7, 6000, 0, 4, [] { modvolume(0, 0, 255, 255); });
  EXPECT_EQ(rms(none, 0, 1), 0);
  fresh(true);
  const Wav first = render(mod, 1000, 7, 6000, 0, 4, [] { modvolume(255, 0, 0, 0); });
  EXPECT_GT(rms(first, 0, 1), 500);
  EXPECT_LT(rms(first, 0, 1), rms(full, 0, 1));
}

// --- Repeat and volume slide ---

// Position 0 sounds, position 1 is silent; one tick a row, so a position lasts 1.28 s. The
// file asks to restart at position 1.
modwriter::Module two_position_module() {
  modwriter::Module m = modwriter::tone_module(2);
  m.patterns[0][0][0].effect = 0xF;
  m.patterns[0][0][0].param = 1;
  modwriter::Pattern quiet{};
  quiet[0][0] = modwriter::Cell{modwriter::kNoNote, 0, 0xC, 0};
  m.patterns.push_back(quiet);
  m.orders = {0, 1};
  m.restart = 1;
  return m;
}

TEST_F(ModKit, PlayModeFourStartsAgainAtTheFirstPosition) {
  const std::string mod = write_mod(two_position_module());
  const Wav w = render(mod, 6000);
  EXPECT_GT(rms(w, 0.1, 1.2), 1000);
  EXPECT_EQ(rms(w, 1.35, 2.5), 0);
  EXPECT_GT(rms(w, 2.7, 3.8), 1000);
  EXPECT_EQ(rms(w, 3.95, 5.1), 0);
  EXPECT_GT(rms(w, 5.2, 6.0), 1000);

  fresh(true);
  const Wav once = render(mod, 6000, 7, 6000, 0, 0);
  EXPECT_GT(rms(once, 0.1, 1.2), 1000);
  EXPECT_EQ(rms(once, 2.6, 6.0), 0);
}

TEST_F(ModKit, VolumeSlideCanBeSwitchedOff) {
  modwriter::Module m = modwriter::tone_module();
  for (int row = 1; row < 64; ++row) m.patterns[0][std::size_t(row)][0] = modwriter::Cell{modwriter::kNoNote, 0, 0xA, 0x0F};
  m.patterns[0][1][0] = modwriter::Cell{modwriter::kNoNote, 0, 0x5, 0x0F};  // tone portamento + slide
  const std::string mod = write_mod(m);
  const Wav sliding = render(mod, 3000, 7, 6000, 0);
  EXPECT_EQ(rms(sliding, 1.0, 3.0), 0);
  fresh(true);
  const Wav steady = render(mod, 3000, 7, 6000, 1);
  EXPECT_GT(rms(steady, 1.0, 3.0), 1000);
  EXPECT_NEAR(rms(steady, 1.0, 3.0), rms(steady, 0.0, 0.5), 100);
}

// --- Devices and the file's clock ---

TEST_F(ModKit, DevicesSoundAsTheirHardware) {
  const std::string mod = write_mod(modwriter::tone_module());
  const Wav blaster = render(mod, 1000, 7);
  EXPECT_EQ(blaster.channels, 2);
  EXPECT_GT(rms(blaster, 0, 1), 1000);

  fresh(true);
  const Wav speaker = render(mod, 1000, 0);
  EXPECT_EQ(speaker.channels, 1);
  EXPECT_EQ(speaker.rate, 48000);
  EXPECT_GT(rms(speaker, 0, 1), 1000);

  // An absent number moves up to the next present one: the printer ports to the card...
  fresh(true);
  EXPECT_EQ(render(mod, 1000, 1).samples, blaster.samples);
  // ... the numbers above it to "No sound", which opens nothing.
  fresh(true);
  render(mod, 1000, 8);
  EXPECT_FALSE(card().opened());
}

// The amplitude of the sine at `hz` in [from_s, to_s), as a fraction of full scale (a Hann
// window against the leakage of everything else).
double amplitude_at(const Wav& w, double hz, double from_s, double to_s, int channel = 0) {
  const std::size_t a = std::size_t(from_s * w.rate), b = std::min(w.frames(), std::size_t(to_s * w.rate));
  const double k = 2 * M_PI * hz / w.rate;
  double re = 0, im = 0, weight = 0;
  for (std::size_t i = a; i < b; ++i) {
    const double win = 0.5 - 0.5 * std::cos(2 * M_PI * double(i - a) / double(b - a));
    const double v = w.samples[i * std::size_t(w.channels) + std::size_t(channel)] / 32768.0;
    re += win * v * std::cos(k * double(i));
    im += win * v * std::sin(k * double(i));
    weight += win;
  }
  return 2 * std::hypot(re, im) / weight;
}

double mean(const Wav& w, double from_s, double to_s) {
  const std::size_t a = std::size_t(from_s * w.rate), b = std::min(w.frames(), std::size_t(to_s * w.rate));
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += w.samples[i];
  return sum / double(b - a);
}

// The speaker's pin is on for a part of every sample period that the sample sets: a carrier
// at the mix rate that whistles even in silence (half on, half off) and carries the tune, as
// a small cone gives it: without DC, with little bass. The tone is a square of 259 Hz; its
// third harmonic (777 Hz) lies where the cone sounds well.
TEST_F(ModKit, SpeakerPlaysOneBitPulsesThroughASmallCone) {
  const std::string mod = write_mod(modwriter::tone_module());
  const struct {
    std::uint16_t mix;
    double carrier_at_least, carrier_at_most;  // at the mix rate, of full scale
  } cases[] = {
      {6000, 0.1, 1.0},     // a loud whistle at 6 kHz
      {22050, 0.0, 0.003},  // out of hearing, and out of the output's band
  };
  for (const auto& c : cases) {
    fresh(true);
    const Wav w = render(mod, 1000, 0, c.mix);
    EXPECT_EQ(w.rate, 48000);
    EXPECT_EQ(w.frames(), 48000u);
    EXPECT_LT(std::abs(mean(w, 0.1, 1.0)), 10) << c.mix;  // of 32768
    const double carrier = amplitude_at(w, c.mix, 0.1, 1.0);
    EXPECT_GE(carrier, c.carrier_at_least) << c.mix;
    EXPECT_LE(carrier, c.carrier_at_most) << c.mix;
    EXPECT_GT(amplitude_at(w, 777, 0.1, 1.0), 0.01) << c.mix;
    EXPECT_LT(amplitude_at(w, 30, 0.1, 1.0), 0.3 * amplitude_at(w, 777, 0.1, 1.0)) << c.mix;

    // Silence is the carrier alone.
    fresh(true);
    const Wav quiet = render(mod, 1000, 0, c.mix, 0, 4, [] { modvolume(0, 0, 0, 0); });
    EXPECT_LT(amplitude_at(quiet, 777, 0.1, 1.0), 1e-4) << c.mix;
    EXPECT_NEAR(amplitude_at(quiet, c.mix, 0.1, 1.0), carrier, 0.2 * carrier + 1e-3) << c.mix;
  }

  // The mix is taken in step with the clock: a level set at any instant holds from then.
  fresh(true);
  const Wav cut = render(mod, 1000, 0, 6000, 0, 4, [] {
    pc::delay(470);
    modvolume(0, 0, 0, 0);
  });
  EXPECT_GT(amplitude_at(cut, 777, 0.3, 0.469), 0.01);
  EXPECT_LT(amplitude_at(cut, 777, 0.475, 0.51), 1e-4);
  EXPECT_LT(amplitude_at(cut, 777, 0.51, 1.0), 1e-4);

  // Played once to its end, the pin rests and the cone settles.
  fresh(true);
  const Wav once = render(write_mod(two_position_module()), 4000, 0, 6000, 0, 0);
  EXPECT_GT(rms(once, 0.1, 1.2), 1000);
  EXPECT_LT(rms(once, 2.7, 4.0), 1);
}

// Channels 1 and 4 of a module sit on the left, 2 and 3 on the right; the separation sets how
// far: the share of the other side is (100 - percent) / (100 + percent).
TEST_F(ModKit, StereoSeparationSetsHowFarApartTheSidesAre) {
  const std::string mod = write_mod(modwriter::tone_module());  // channel 1 alone
  const struct {
    int percent;
    double right_of_left;
  } cases[] = {{0, 1.0}, {modkit::kDefaultStereoSeparation, 0.25}, {100, 0.0}, {150, 0.0}, {-5, 1.0}};
  for (const auto& c : cases) {
    fresh(true);
    if (c.percent != modkit::kDefaultStereoSeparation) modkit::set_stereo_separation(c.percent);
    const Wav w = render(mod, 500);
    const double left = amplitude_at(w, 259, 0.05, 0.5, 0), right = amplitude_at(w, 259, 0.05, 0.5, 1);
    ASSERT_GT(left, 0.05) << c.percent;
    EXPECT_NEAR(right / left, c.right_of_left, 0.01) << c.percent;
  }

  // While a tune plays, at once.
  fresh(true);
  const Wav w = render(mod, 1000, 7, 6000, 0, 4, [] {
    pc::delay(500);
    modkit::set_stereo_separation(0);
  });
  EXPECT_NEAR(amplitude_at(w, 259, 0.05, 0.5, 1) / amplitude_at(w, 259, 0.05, 0.5, 0), 0.25, 0.01);
  EXPECT_NEAR(amplitude_at(w, 259, 0.55, 1.0, 1) / amplitude_at(w, 259, 0.55, 1.0, 0), 1.0, 0.01);
}

// Each way of reading between a sample's points reaches the mixer: nearest is what the kit plays
// unasked, and a change while a tune plays takes effect at once.
TEST_F(ModKit, InterpolationReachesTheMixer) {
  using modkit::Interpolation;
  const std::string mod = write_mod(modwriter::tone_module());
  const std::vector<std::int16_t> unasked = render(mod, 500).samples;
  std::vector<std::vector<std::int16_t>> mixed;
  for (const Interpolation mode : {Interpolation::nearest, Interpolation::linear, Interpolation::spline}) {
    fresh(true);
    modkit::set_interpolation(mode);
    mixed.push_back(render(mod, 500).samples);
    ASSERT_EQ(mixed.back().size(), unasked.size());
  }
  EXPECT_EQ(mixed[0], unasked);
  EXPECT_NE(mixed[1], mixed[0]);
  EXPECT_NE(mixed[2], mixed[0]);
  EXPECT_NE(mixed[2], mixed[1]);

  fresh(true);
  const std::vector<std::int16_t> changed = render(mod, 250, 7, 6000, 0, 4, [] {
    pc::delay(250);
    modkit::set_interpolation(Interpolation::linear);
  }).samples;
  const std::size_t half = changed.size() / 2;
  EXPECT_TRUE(std::equal(changed.begin(), changed.begin() + std::ptrdiff_t(half), unasked.begin()));
  EXPECT_FALSE(std::equal(changed.begin() + std::ptrdiff_t(half), changed.end(), unasked.begin() + std::ptrdiff_t(half)));
}

TEST_F(ModKit, WithoutAnOutputTheCardFallsBackToNoSound) {
  fresh(false);
  const std::string mod = write_mod(modwriter::tone_module());
  std::int16_t stat = -1;
  modsetup(mod.c_str(), 4, 0, 6000, 7, &stat);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(pc::tick_divisor(), 198u * 329u);
  pc::delay(200);
  modstop();
  EXPECT_FALSE(card().opened());
}

TEST_F(ModKit, TheTuneStopsWhenTheProgramExits) {
  const std::string mod = write_mod(modwriter::tone_module());
  const Wav& w = render(mod, 500, 7, 6000, 0, 4, [] {
    pc::delay(250);
    try {
      pc::exit(1);
    } catch (const pc::ExitRequest& e) {
      EXPECT_EQ(e.code, 1);
    }
    EXPECT_EQ(pc::tick_divisor(), pc::kDefaultTickDivisor);
  });
  EXPECT_GT(rms(w, 0, 0.25), 1000);
  EXPECT_EQ(rms(w, 0.251, 0.75), 0);
}

TEST_F(ModKit, SoundKeepsTheShowClock) {
  const std::string mod = write_mod(modwriter::tone_module());
  modvolume(255, 255, 255, 255);
  pc::delay(1000);
  std::int16_t stat = -1;
  modsetup(mod.c_str(), 4, 0, 8000, 7, &stat);
  pc::delay(1500);
  modstop();
  pc::delay(1001);
  const Wav w = card().recording();
  EXPECT_EQ(w.rate, 8000);
  EXPECT_EQ(w.frames(), 28008u);  // 3.501 s
  EXPECT_EQ(rms(w, 0, 1.0), 0);
  EXPECT_GT(std::abs(w.samples[8000 * 2 + 2]), 0);
  EXPECT_GT(rms(w, 1.0, 2.5), 1000);
  EXPECT_EQ(rms(w, 2.5, 3.501), 0);

  // A level change between frames takes effect at its own instant, not at the frame before.
  fresh(true);
  modvolume(255, 255, 255, 255);
  modsetup(mod.c_str(), 4, 0, 8000, 7, &stat);
  pc::delay(510);  // 10 ms past a frame boundary
  modvolume(0, 0, 0, 0);
  pc::delay(500);
  modstop();
  const Wav cut = card().recording();
  EXPECT_GT(rms(cut, 0.502, 0.509), 1000);
  EXPECT_EQ(rms(cut, 0.511, 1.0), 0);
}

// --- The default tune ---

// The default tune loaded into a libxmp player of its own.
class DefaultTune : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module(ctx, (std::string(GLIMO_BUILD_DIR) + "/Dorp.mod").c_str()), 0);
    xmp_get_module_info(ctx, &info);
  }
  void TearDown() override {
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
  }
  xmp_context ctx = nullptr;
  xmp_module_info info{};
};

TEST_F(DefaultTune, IsAFourChannelModOfAboutAMinuteThatLoops) {
  EXPECT_EQ(info.mod->chn, 4);
  // Read as the plain format, not as a clone of it (empty slots say "no loop" as it does).
  EXPECT_STREQ(info.mod->type, "Protracker M.K.");
  EXPECT_EQ(info.mod->len, 8);
  EXPECT_GE(info.seq_data[0].duration, 55000);
  EXPECT_LE(info.seq_data[0].duration, 70000);
}

// The score holds no note longer than a bar (16 rows: the chords); a note goes on sounding
// past its end only when the score's rest writes nothing to stop it. Played twice through,
// so the step from the last position back to the first is checked too.
TEST_F(DefaultTune, NoChannelHoldsANoteLongerThanABar) {
  ASSERT_EQ(xmp_start_player(ctx, 8000, 0), 0);
  std::array<int, 4> started{}, longest{};
  xmp_frame_info fi;
  for (int frame = 0; xmp_play_frame(ctx) == 0; ++frame) {
    xmp_get_frame_info(ctx, &fi);
    if (fi.loop_count > 1) break;
    for (int c = 0; c < 4; ++c) {
      const xmp_channel_info& ch = fi.channel_info[c];
      if (fi.frame == 0 && ch.event.note != 0) started[std::size_t(c)] = frame;
      const bool sounding = ch.volume > 0 && ch.period > 0;
      if (sounding) longest[std::size_t(c)] = std::max(longest[std::size_t(c)], frame - started[std::size_t(c)] + 1);
    }
  }
  for (int c = 0; c < 4; ++c) EXPECT_LE(longest[std::size_t(c)], 16 * 6) << "channel " << c;
}

TEST_F(DefaultTune, SamplesAndTheMixCarryNoDcOffset) {
  for (int i = 0; i < info.mod->smp; ++i) {
    const xmp_sample& s = info.mod->xxs[i];
    if (s.len == 0) continue;
    const auto* d = reinterpret_cast<const std::int8_t*>(s.data);
    double sum = 0;
    for (int k = 0; k < s.len; ++k) sum += d[k];
    EXPECT_LT(std::abs(sum / s.len), 0.5) << s.name;  // of +-128
    if (s.flg & XMP_SAMPLE_LOOP) {
      // Seamless: the step from the loop's end back to its start is no larger than one inside.
      int inner = 0;
      for (int k = s.lps + 1; k < s.lpe; ++k) inner = std::max(inner, std::abs(d[k] - d[k - 1]));
      EXPECT_LE(std::abs(d[s.lps] - d[s.lpe - 1]), inner) << s.name;
    }
  }

  // The mix, once through: on the whole and in every second, each side stays near 0.
  constexpr int kRate = 8000;
  ASSERT_EQ(xmp_start_player(ctx, kRate, 0), 0);
  std::vector<std::int16_t> second(2 * kRate);
  std::array<double, 2> total{};
  int seconds = 0;
  while (xmp_play_buffer(ctx, second.data(), int(second.size() * 2), 1) == 0) {
    std::array<double, 2> sum{};
    for (std::size_t i = 0; i < second.size(); ++i) sum[i % 2] += second[i];
    for (int side = 0; side < 2; ++side) {
      EXPECT_LT(std::abs(sum[std::size_t(side)] / kRate), 0.006 * 32768) << "second " << seconds << " side " << side;
      total[std::size_t(side)] += sum[std::size_t(side)];
    }
    ++seconds;
  }
  ASSERT_GT(seconds, 55);
  for (double t : total) EXPECT_LT(std::abs(t / (seconds * kRate)), 0.003 * 32768);
}

TEST_F(DefaultTune, ASecondPlayerReadsIt) {
  ASSERT_EQ(std::system("command -v openmpt123 >/dev/null 2>&1"), 0) << "openmpt123 is not installed (make test installs it)";
  ScratchDir dir;
  const auto r = testing_support::run_command(
      "openmpt123 --info '" + std::string(GLIMO_BUILD_DIR) + "/Dorp.mod'", dir);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Channels...: 4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Duration...: 01:0"), std::string::npos) << r.out;
}

// Where each channel of the default tune starts a note, in frames of a stereo mix at `rate`,
// over one pass.
std::array<std::vector<std::size_t>, 4> note_starts(int rate) {
  xmp_context ctx = xmp_create_context();
  std::array<std::vector<std::size_t>, 4> starts;
  if (xmp_load_module(ctx, (std::string(GLIMO_BUILD_DIR) + "/Dorp.mod").c_str()) == 0 &&
      xmp_start_player(ctx, rate, 0) == 0) {
    xmp_frame_info fi;
    std::size_t at = 0;
    while (xmp_play_frame(ctx) == 0) {
      xmp_get_frame_info(ctx, &fi);
      if (fi.loop_count > 0) break;
      for (std::size_t c = 0; c < 4; ++c)
        if (fi.frame == 0 && fi.channel_info[c].event.note != 0) starts[c].push_back(at);
      at += std::size_t(fi.buffer_size) / 4;
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
  }
  xmp_free_context(ctx);
  return starts;
}

// One channel's note restarts whose step between two samples (left and right summed) is larger
// than any step inside the note it starts, and the largest step of each kind.
struct RestartSteps {
  int count = 0;
  int largest_restart = 0;
  int largest_inside = 0;
};

RestartSteps restart_steps(const Wav& w, const std::vector<std::size_t>& starts) {
  constexpr std::size_t kRestart = 2;  // frames from a note's start that belong to its restart
  auto step = [&](std::size_t i) {
    const int a = w.samples[2 * i - 2] + w.samples[2 * i - 1], b = w.samples[2 * i] + w.samples[2 * i + 1];
    return std::abs(b - a);
  };
  auto largest = [&](std::size_t from, std::size_t to) {
    int m = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, w.frames()); ++i) m = std::max(m, step(i));
    return m;
  };
  RestartSteps r;
  for (std::size_t n = 0; n < starts.size(); ++n) {
    const std::size_t s = starts[n], end = n + 1 < starts.size() ? starts[n + 1] : w.frames();
    const int restart = largest(s, s + kRestart), inside = largest(s + kRestart, end);
    r.largest_restart = std::max(r.largest_restart, restart);
    r.largest_inside = std::max(r.largest_inside, inside);
    if (restart > inside) ++r.count;
  }
  return r;
}

// Nearest-point mixing starts a note at full level at once, a step no note makes inside itself;
// linear and spline mixing ramp every restart in. Each channel alone, one pass of the tune.
TEST_F(ModKit, LinearAndSplineMixingRampNoteRestartsIn) {
  using modkit::Interpolation;
  constexpr int kRate = 6000;
  const std::string tune = std::string(GLIMO_BUILD_DIR) + "/Dorp.mod";
  const auto starts = note_starts(kRate);
  xmp_context probe = xmp_create_context();
  ASSERT_EQ(xmp_load_module(probe, tune.c_str()), 0);
  xmp_module_info info;
  xmp_get_module_info(probe, &info);
  const int pass_ms = info.seq_data[0].duration;
  xmp_release_module(probe);
  xmp_free_context(probe);

  int nearest_steps = 0;
  for (const Interpolation mode : {Interpolation::nearest, Interpolation::linear, Interpolation::spline}) {
    for (std::size_t c = 0; c < 4; ++c) {
      ASSERT_FALSE(starts[c].empty());
      fresh(true);
      modkit::set_interpolation(mode);
      std::int16_t stat = -1;
      modsetup(tune.c_str(), 4, 0, kRate, 7, &stat);
      ASSERT_EQ(stat, 0);
      std::array<std::int16_t, 4> level{};
      level[c] = 255;
      modvolume(level[0], level[1], level[2], level[3]);
      pc::delay(unsigned(pass_ms));
      modstop();
      const RestartSteps r = restart_steps(card().recording(), starts[c]);
      if (mode == Interpolation::nearest) {
        nearest_steps += r.count;
      } else {
        EXPECT_EQ(r.count, 0) << "mode " << int(mode) << " channel " << c << ": up to " << r.largest_restart
                              << " against " << r.largest_inside;
      }
    }
  }
  EXPECT_GT(nearest_steps, 50);
}

}  // namespace
