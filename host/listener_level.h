// The listener's sound level as the viewer's keys set it: even steps in loudness, from the
// stream as the program gives it (0 dB) down to kLowestDb, then off; and a mute that keeps the
// step. It is the device's alone: sound files and video files keep the program's level.
#pragma once

#include <string>

namespace host {

class ListenerLevel {
 public:
  static constexpr int kStepDb = 3;
  static constexpr int kLowestDb = -30;

  // One step down (from the lowest: off) or up (from off: the lowest); either ends a mute.
  void quieter();
  void louder();
  void toggle_mute();

  // The gain the device applies: 10^(dB / 20), or 0 when off or muted.
  double gain() const;
  bool muted() const { return muted_; }
  // What the sign says: "sound -6 dB", "sound off".
  std::string sign() const;

 private:
  int db_ = 0;
  bool off_ = false;  // one step below the lowest
  bool muted_ = false;
};

}  // namespace host
