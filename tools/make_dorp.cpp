// Composes the show's default tune, "Dorp.mod": four channels (drums, bass, lead, chord
// arpeggio), instruments synthesised here, eight song positions of 64 rows (about a minute at
// speed 6, 125 BPM) that run back into the first. Usage: make_dorp OUTPUT.mod
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "tools/modwriter.h"

namespace {

using modwriter::Cell;
using modwriter::kC2Hz;
using modwriter::kNoNote;
using modwriter::Module;
using modwriter::note;
using modwriter::Pattern;
using modwriter::Sample;

constexpr double kPi = 3.14159265358979323846;

enum Instrument { kLead = 1, kBass, kKick, kSnare, kHat, kPad };
enum Channel { kDrums = 0, kBassCh, kPadCh, kLeadCh };

std::int8_t clip8(double v) { return std::int8_t(std::lround(std::fmax(-127.0, std::fmin(127.0, v)))); }

// A repeatable noise source for the drums.
struct Noise {
  std::uint32_t state = 0x1234567;
  double next() {
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1 << 23) - 1.0;
  }
};

// A sample played once: its last 8 ms fade out, so it ends at 0, and its mean is taken out
// under a window that is 0 at both ends (a slow swell far below hearing), so it starts where
// it did. Of an even length, as MOD lengths count 16-bit words.
Sample one_shot(const char* name, int volume, std::vector<double> v) {
  const std::size_t n = v.size();
  const std::size_t fade = std::min<std::size_t>(n, 64);
  for (std::size_t i = 0; i < fade; ++i) v[n - 1 - i] *= double(i) / double(fade);
  double mean = 0;
  for (double x : v) mean += x;
  mean /= double(n);
  Sample s{name, {}, volume, 0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    const double window = 1 - std::cos(2 * kPi * double(i) / double(n));  // averages 1
    s.data.push_back(clip8(v[i] - mean * window));
  }
  if (s.data.size() % 2) s.data.push_back(0);
  return s;
}

// Pulse wave of 32 samples a cycle whose width swings over 32 cycles: a moving, reedy lead.
// Each cycle's two levels, 128 apart, are set so that the cycle averages 0 exactly.
Sample lead() {
  Sample s{"lead pwm", {}, 55, 0, 1024};
  for (int cycle = 0; cycle < 32; ++cycle) {
    const double duty = 0.30 + 0.18 * std::sin(2 * kPi * cycle / 32.0);
    int high = 0;
    while (high < duty * 32) ++high;
    for (int i = 0; i < 32; ++i) s.data.push_back(std::int8_t(i < high ? 128 - 4 * high : -4 * high));
  }
  return s;
}

// Band-limited saw of 64 samples a cycle: an octave below the lead for the same note.
Sample bass() {
  Sample s{"bass saw", {}, 56, 0, 64};
  for (int i = 0; i < 64; ++i) {
    double v = 0;
    for (int h = 1; h <= 6; ++h) v += std::sin(2 * kPi * h * i / 64.0) / h;
    s.data.push_back(clip8(v * 70));
  }
  return s;
}

// Sine falling from 150 Hz to 50 Hz, dying away in a third of a second.
Sample kick() {
  std::vector<double> v;
  double phase = 0;
  for (int i = 0; i < int(0.30 * kC2Hz); ++i) {
    const double t = i / kC2Hz;
    phase += 2 * kPi * (50 + 100 * std::exp(-t / 0.03)) / kC2Hz;
    v.push_back(127 * std::exp(-t / 0.12) * std::sin(phase));
  }
  return one_shot("kick", 64, v);
}

// Noise over a short 185 Hz body.
Sample snare() {
  std::vector<double> v;
  Noise n;
  for (int i = 0; i < int(0.20 * kC2Hz); ++i) {
    const double t = i / kC2Hz;
    v.push_back(90 * std::exp(-t / 0.06) * n.next() + 60 * std::exp(-t / 0.04) * std::sin(2 * kPi * 185 * t));
  }
  return one_shot("snare", 48, v);
}

// Differenced noise (the highs only), very short.
Sample hat() {
  std::vector<double> v;
  Noise n;
  double last = 0;
  for (int i = 0; i < int(0.06 * kC2Hz); ++i) {
    const double t = i / kC2Hz;
    const double x = n.next();
    v.push_back(70 * std::exp(-t / 0.015) * (x - last));
    last = x;
  }
  return one_shot("hat", 28, v);
}

// Soft triangle of 32 samples a cycle for the arpeggiated chords.
Sample pad() {
  Sample s{"pad tri", {}, 22, 0, 32};
  for (int i = 0; i < 32; ++i) s.data.push_back(std::int8_t(i < 16 ? -96 + 12 * i : 96 - 12 * (i - 16)));
  return s;
}

// --- The score ---

struct Chord {
  const char* root;  // bass root, octave 1
  bool minor;
};

// Four bars of 16 rows each; a bar of melody is 16 tokens: a note, "." (hold) or "^" (stop).
struct Section {
  Chord chords[4];
  const char* melody[4];  // nullptr: the lead rests (the note before it stops)
  int drums;              // 0 intro, 1 full, 2 full with a fill in bar 4, 3 break
};

const Chord kA[4] = {{"A-1", true}, {"F-1", false}, {"C-1", false}, {"G-1", false}};
const Chord kB[4] = {{"D-1", true}, {"G-1", false}, {"C-1", false}, {"E-1", false}};

const char* const kMelodyA[4] = {
    "A-2 . . . C-3 . . . E-3 . D-3 . C-3 . . .",
    "A-2 . . . . . G-2 . F-2 . . . A-2 . C-3 .",
    "G-2 . . . E-2 . G-2 . C-3 . . . B-2 . G-2 .",
    "D-3 . . . B-2 . . . G-2 . A-2 . B-2 . . .",
};
const char* const kMelodyA2[4] = {
    "A-2 . C-3 . E-3 . . . A-3 . G-3 . E-3 . . .",
    "F-3 . . . E-3 . . . C-3 . . . A-2 . . .",
    "G-2 . . . C-3 . E-3 . G-3 . . . E-3 . D-3 .",
    "D-3 . . . . . . . B-2 . . . ^ . . .",
};
const char* const kMelodyB[4] = {
    "F-3 . . . E-3 . D-3 . A-2 . . . D-3 . F-3 .",
    "G-3 . . . F-3 . D-3 . B-2 . . . D-3 . . .",
    "E-3 . . . G-3 . E-3 . C-3 . . . E-3 . G-3 .",
    "G#2 . . . B-2 . . . E-3 . . . G#3 . . .",
};
const char* const kMelodyB2[4] = {
    "A-3 . . . G-3 . F-3 . E-3 . . . D-3 . . .",
    "D-3 . E-3 . F-3 . G-3 . B-2 . . . G-2 . . .",
    "C-3 . . . E-3 . G-3 . C-3 . E-3 . G-3 . E-3 .",
    "E-3 . . . D-3 . . . B-2 . . . G#2 . . .",
};

const Section kSections[6] = {
    {{kA[0], kA[1], kA[2], kA[3]}, {nullptr, nullptr, nullptr, nullptr}, 0},
    {{kA[0], kA[1], kA[2], kA[3]}, {kMelodyA[0], kMelodyA[1], kMelodyA[2], kMelodyA[3]}, 1},
    {{kA[0], kA[1], kA[2], kA[3]}, {kMelodyA2[0], kMelodyA2[1], kMelodyA2[2], kMelodyA2[3]}, 1},
    {{kB[0], kB[1], kB[2], kB[3]}, {kMelodyB[0], kMelodyB[1], kMelodyB[2], kMelodyB[3]}, 1},
    {{kB[0], kB[1], kB[2], kB[3]}, {kMelodyB2[0], kMelodyB2[1], kMelodyB2[2], kMelodyB2[3]}, 2},
    {{kA[0], kA[1], kA[2], kA[3]}, {nullptr, nullptr, nullptr, nullptr}, 3},
};
const int kOrders[8] = {0, 1, 2, 3, 4, 5, 1, 2};

// Drums of one bar, one letter a row: K kick, S snare, H hat, "." nothing.
const char* drum_bar(int style, int bar) {
  switch (style) {
    case 0: return "K.H.K.H.K.H.K.HH";
    case 2:
      if (bar == 3) return "K.H.S.H.K.K.SSSS";
      [[fallthrough]];
    case 1: return bar % 2 ? "K.H.S.H.K.HKS.H." : "K.H.S.H.K.H.S.HH";
    default: return bar == 3 ? "K.H.S.H.H.H.S.S." : "K...H...S...H...";
  }
}

std::vector<std::string> tokens(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  if (out.size() != 16) throw std::runtime_error(std::string("a bar needs 16 rows: ") + text);
  return out;
}

Pattern compose(const Section& sec, bool first) {
  Pattern p{};
  for (int bar = 0; bar < 4; ++bar) {
    const int base = bar * 16;
    const Chord& chord = sec.chords[bar];
    const int root = note(chord.root);

    const char* drums = drum_bar(sec.drums, bar);
    for (int r = 0; r < 16; ++r) {
      Cell& c = p[std::size_t(base + r)][kDrums];
      if (drums[r] == 'K') c = Cell{note("C-2"), kKick, 0, 0};
      if (drums[r] == 'S') c = Cell{note("C-2"), kSnare, 0, 0};
      if (drums[r] == 'H') c = Cell{note("C-3"), kHat, 0, 0};
    }

    // Bass: root, octave and fifth on a syncopated figure.
    const int figure[7][2] = {{0, 0}, {3, 0}, {6, 0}, {8, 12}, {10, 0}, {12, 7}, {14, 0}};
    for (const auto& f : figure) p[std::size_t(base + f[0])][kBassCh] = Cell{root + f[1], kBass, 0, 0};

    // Chord: the root an octave up, arpeggiated through the third and fifth on every row.
    for (int r = 0; r < 16; ++r) {
      Cell& c = p[std::size_t(base + r)][kPadCh];
      c.effect = 0;
      c.param = chord.minor ? 0x37 : 0x47;
      if (r == 0) {
        c.note = root + 12;
        c.instrument = kPad;
      }
    }

    // Lead: each note decays with a gentle volume slide until the next one. A bar of rest
    // stops what still sounds from before.
    if (!sec.melody[bar]) {
      p[std::size_t(base)][kLeadCh] = Cell{kNoNote, 0, 0xC, 0x00};
    } else {
      const std::vector<std::string> row = tokens(sec.melody[bar]);
      for (int r = 0; r < 16; ++r) {
        Cell& c = p[std::size_t(base + r)][kLeadCh];
        if (row[std::size_t(r)] == ".") {
          c = Cell{kNoNote, 0, 0xA, 0x01};
        } else if (row[std::size_t(r)] == "^") {
          c = Cell{kNoNote, 0, 0xC, 0x00};
        } else {
          const int n = note(row[std::size_t(r)]);
          if (n == kNoNote) throw std::runtime_error("bad note " + row[std::size_t(r)]);
          c = Cell{n, kLead, 0, 0};
        }
      }
    }
  }
  if (first) {
    p[0][kBassCh].effect = 0xF;  // speed 6 ticks a row
    p[0][kBassCh].param = 6;
  }
  return p;
}

Module dorp() {
  Module m;
  m.title = "dorp";
  m.samples = {lead(), bass(), kick(), snare(), hat(), pad()};
  for (int i = 0; i < 6; ++i) m.patterns.push_back(compose(kSections[i], i == 0));
  m.orders.assign(std::begin(kOrders), std::end(kOrders));
  m.restart = 127;  // the usual byte of ProTracker-made files; the player starts again at 0
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.mod\n", argv[0]);
    return 2;
  }
  try {
    modwriter::write_file(argv[1], modwriter::to_bytes(dorp()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
