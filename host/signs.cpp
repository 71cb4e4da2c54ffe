// What signs are up, how faded, and where their boxes lie.
#include "host/signs.h"

#include <algorithm>

#include "pc/bios.h"

namespace host {

namespace {

constexpr int kPad = kSignPad;

// A newline ends a line rather than starting another: "a\n" gives one line, "a\n\nb" three with an
// empty middle one, and empty text none, which set_help takes as no help.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    // With no newline left, find gives npos; min cuts it to the size, so the last line ends the
    // loop.
    const std::size_t end = std::min(text.find('\n', from), text.size());
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

}  // namespace

void Signs::set_help(std::string text) {
  help_lines_ = split_lines(text);
  help_ = !help_lines_.empty();
}

void Signs::pass(std::string text, Clock::time_point now) {
  passing_ = std::move(text);
  passed_at_ = now;
}

std::vector<Sign> Signs::at(Clock::time_point now) const {
  std::vector<Sign> up;
  if (paused_) up.push_back({Sign::Place::top_left, {"\xBA paused"}, 1});
  if (!passing_.empty()) {
    const auto age = now - passed_at_;
    if (age < kHold + kFade) {
      double opacity = 1;
      // At an age of 2250 ms this is 1 - 250/500 = 0.5.
      if (age > kHold) opacity = 1 - std::chrono::duration<double>(age - kHold) / kFade;
      up.push_back({Sign::Place::top, {passing_}, opacity});
    }
  }
  if (help_) up.push_back({Sign::Place::centre, help_lines_, 1});
  return up;
}

Signs::Clock::time_point Signs::next_change(Clock::time_point now) const {
  if (passing_.empty()) return Clock::time_point::max();
  const auto age = now - passed_at_;
  if (age >= kHold + kFade) return Clock::time_point::max();
  // Strictly less: at exactly kHold the fade step below applies, so the time returned is always
  // later than `now`.
  if (age < kHold) return passed_at_ + kHold;
  return now + std::chrono::milliseconds(33);  // a fade's steps
}

SignBox sign_box(const Sign& sign) {
  std::size_t longest = 0;
  for (const std::string& line : sign.lines) longest = std::max(longest, line.size());
  // Eight characters on one line give 8 * 8 + 12 = 76 by 16 + 12 = 28 dots.
  const int w = int(longest) * 8 + 2 * kPad, h = int(sign.lines.size()) * 16 + 2 * kPad;
  switch (sign.place) {
    case Sign::Place::top_left: return {16, 16, w, h};
    case Sign::Place::top: return {(640 - w) / 2, 16, w, h};
    case Sign::Place::screen: return {0, 0, 640, 480};  // 25 rows of 16 from the top, black below
    case Sign::Place::centre: break;
  }
  return {(640 - w) / 2, (480 - h) / 2, w, h};
}

namespace detail {

bool glyph_dot(unsigned char c, int x, int y) {
  // Each glyph is 16 bytes, one a row, with the leftmost dot in bit 7.
  return (pc::bios::kRomFont8x16[std::size_t(c) * 16 + std::size_t(y)] >> (7 - x)) & 1;
}

}  // namespace detail

}  // namespace host
