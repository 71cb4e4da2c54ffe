// The MOD playback kit: the five calls the show makes.
#pragma once

#include <cstdint>
#include <string>

void modinit();
void moddevice(std::int16_t* dev);
void modvolume(std::int16_t v1, std::int16_t v2, std::int16_t v3, std::int16_t v4);
void modsetup(const char* md, std::int16_t mode, std::int16_t slide, std::uint16_t mix, std::int16_t dev,
              std::int16_t* stat);
void modstop();

// Beside the five calls, for the host.
namespace modkit {

// How far apart the card's stereo mix sets the channels the module puts on the left and on
// the right: 0 % is mono, 100 % each side heard from one speaker only. It takes effect at once
// and for every tune after. (A value outside 0-100 is taken as the nearer end.)
inline constexpr int kDefaultStereoSeparation = 60;
void set_stereo_separation(int percent);

// How the mixer reads a sample between its stored points. Nearest, the default, holds each point
// as the cards of the time did: bright, with the steps of a note's restart left in. Linear and
// spline draw between the points and ramp a restarting note in. Like the separation, it takes
// effect at once and for every tune after.
enum class Interpolation { nearest, linear, spline };
void set_interpolation(Interpolation mode);

// Why the last modsetup did not start its tune ("No such file or directory", "a directory",
// "cut short (...)"); empty after one that did.
std::string refused_tune();

// The lowest mix rate the kit plays: a rate asked below it plays at it.
inline constexpr unsigned kLowestMixHz = 4661;

}  // namespace modkit
