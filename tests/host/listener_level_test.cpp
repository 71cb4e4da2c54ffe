// The listener's level: even steps in dB from the program's own level down, off below the
// lowest, and a mute that keeps the step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/listener_level.h"

namespace {

TEST(ListenerLevel, StepsEvenInLoudnessWithOffAsTheLast) {
  host::ListenerLevel level;
  enum Key { quieter, louder, mute };
  const struct {
    Key key;
    int times;
    const char* sign;
    double db;  // of the gain; -1000: none
  } steps[] = {
      {louder, 1, "sound 0 dB", 0},      {quieter, 1, "sound -3 dB", -3},   {quieter, 9, "sound -30 dB", -30},
      {quieter, 1, "sound off", -1000},  {quieter, 1, "sound off", -1000},  {louder, 1, "sound -30 dB", -30},
      {louder, 8, "sound -6 dB", -6},    {mute, 1, "sound off", -1000},     {mute, 1, "sound -6 dB", -6},
      {mute, 1, "sound off", -1000},     {louder, 1, "sound -3 dB", -3},    {louder, 5, "sound 0 dB", 0},
  };
  for (const auto& s : steps) {
    for (int i = 0; i < s.times; ++i) {
      if (s.key == quieter) level.quieter();
      if (s.key == louder) level.louder();
      if (s.key == mute) level.toggle_mute();
    }
    SCOPED_TRACE(s.sign);
    EXPECT_EQ(level.sign(), s.sign);
    if (s.db < -100) {
      EXPECT_EQ(level.gain(), 0.0);
    } else {
      EXPECT_NEAR(20 * std::log10(level.gain()), s.db, 1e-9);
    }
  }
}

}  // namespace
