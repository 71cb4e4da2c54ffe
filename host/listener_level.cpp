/*
 * Holds whole decibels beside separate off and mute flags, and works out gain and sign from them
 * on demand.
 */
#include "host/listener_level.h"

#include <algorithm>
#include <cmath>

namespace host {

void ListenerLevel::quieter() {
  muted_ = false;
  // Ten presses from 0 reach -30; the eleventh sets only off_, so louder() comes back at -30.
  if (db_ == kLowestDb) {
    off_ = true;
  } else {
    db_ = std::max(kLowestDb, db_ - kStepDb);
  }
}

void ListenerLevel::louder() {
  muted_ = false;
  if (off_) {
    off_ = false;
  } else {
    db_ = std::min(0, db_ + kStepDb);
  }
}

void ListenerLevel::toggle_mute() { muted_ = !muted_; }

double ListenerLevel::gain() const { return off_ || muted_ ? 0.0 : std::pow(10.0, db_ / 20.0); }

std::string ListenerLevel::sign() const {
  if (off_ || muted_) return "sound off";
  return "sound " + std::to_string(db_) + " dB";
}

}  // namespace host
