// A progress bar on standard error while a file is rendered in virtual time: percent, show
// time done, speed against real time and time left. Only when standard error is a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace host {

class Progress {
 public:
  // `total_ns` of show time to render (0 or less: not known, the bar counts the time rendered
  // alone); `label` names what is written.
  Progress(std::string label, std::int64_t total_ns);
  ~Progress() { finish(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `done_ns` of show time rendered; redraws at most ten times a second.
  void update(std::int64_t done_ns);
  // The program is about to print on the terminal (its closing line): a bar that is drawn
  // ends its line there, as it stands, and is not drawn again.
  void make_way();
  // Ends the bar's line.
  void finish();

  // The line as drawn, for a given state (exposed for its test).
  static std::string line(const std::string& label, std::int64_t done_ns, std::int64_t total_ns, double wall_s);

 private:
  std::string label_;
  std::int64_t total_ns_;
  bool active_;
  bool drawn_ = false;  // the bar is on the line the cursor is on
  std::chrono::steady_clock::time_point start_, last_draw_;
  std::int64_t done_ns_ = 0;
};

}  // namespace host
