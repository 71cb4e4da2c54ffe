/*
 * Keeps one line of standard error rewritten in place while work advances. update() stores the
 * newest time and, unless it drew just before, prints what line() makes of it. finish() prints the
 * last stored state with a newline and switches the object off, so later calls do nothing.
 */
#include "host/terminal/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

std::string clock_text(double s) {
  // Rounds to the nearest second; minutes are not split into hours, so 3599.6 gives "60:00".
  const long t = long(s + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", t / 60, t % 60);
  return text;
}

}  // namespace

// The last draw is set a second back so that the first update() draws at once.
Progress::Progress(std::string label, std::int64_t total_ns)
    : label_(std::move(label)),
      total_ns_(total_ns),
      active_(::isatty(2) == 1),
      start_(std::chrono::steady_clock::now()),
      last_draw_(start_ - std::chrono::seconds(1)) {}

std::string Progress::line(const std::string& label, std::int64_t done_ns, std::int64_t total_ns, double wall_s) {
  constexpr int kBar = 30;
  char text[256];
  if (total_ns <= 0) {
    const double done_s = double(done_ns) / 1e9;
    std::snprintf(text, sizeof text, "%s  %s  %.1fx", label.c_str(), clock_text(done_s).c_str(),
                  wall_s > 0 ? done_s / wall_s : 0);
    return text;
  }
  // The clamp keeps both bar lengths from going negative. With 45 s of 60 s done in 15 s: 22
  // marks, 75%, 3.0x, 0:05 left.
  const double fraction = std::clamp(double(done_ns) / double(std::max<std::int64_t>(total_ns, 1)), 0.0, 1.0);
  const int filled = int(fraction * kBar);
  const double done_s = double(done_ns) / 1e9, total_s = double(total_ns) / 1e9;
  const double speed = wall_s > 0 ? done_s / wall_s : 0;
  std::string bar(std::size_t(filled), '#');
  bar.append(std::size_t(kBar - filled), '.');
  std::snprintf(text, sizeof text, "%s [%s] %3d%%  %s / %s  %.1fx  %s left", label.c_str(), bar.c_str(),
                int(fraction * 100), clock_text(done_s).c_str(), clock_text(total_s).c_str(), speed,
                speed > 0 ? clock_text(std::max(0.0, total_s - done_s) / speed).c_str() : "?");
  return text;
}

void Progress::update(std::int64_t done_ns) {
  if (!active_) return;
  // Stored before the rate check, so finish() shows the latest time even when its redraw was
  // skipped.
  done_ns_ = done_ns;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_draw_ < std::chrono::milliseconds(100)) return;
  last_draw_ = now;
  const double wall_s = std::chrono::duration<double>(now - start_).count();
  std::fprintf(stderr, "\r%s\x1b[K", line(label_, done_ns, total_ns_, wall_s).c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void Progress::make_way() {
  // With nothing drawn yet the bar stays active and may still appear later.
  if (active_ && drawn_) finish();
}

void Progress::finish() {
  if (!active_) return;
  active_ = false;
  const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fprintf(stderr, "\r%s\x1b[K\n", line(label_, done_ns_, total_ns_, wall_s).c_str());
  std::fflush(stderr);
}

}  // namespace host
