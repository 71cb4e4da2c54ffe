/*
 * Keeps console text as lines and a write column under one mutex; the list always holds at least
 * one line, so put can write to the last.
 */
#include "host/sdl/text_screen.h"

namespace host {

void TextScreen::put(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  for (const char c : bytes) {
    if (c == '\n') {
      lines_.emplace_back();
      column_ = 0;
    } else if (c == '\r') {
      column_ = 0;
    } else {
      // Wraps only when an 81st character comes: 80 and then LF leave no blank line.
      if (column_ == kColumns) {
        lines_.emplace_back();
        column_ = 0;
      }
      std::string& line = lines_.back();
      if (line.size() <= column_) line.resize(column_ + 1, ' ');
      line[column_++] = c;
    }
  }
  if (lines_.size() > kRows) lines_.erase(lines_.begin(), lines_.end() - std::ptrdiff_t(kRows));
}

void TextScreen::clear() {
  std::lock_guard lock(mutex_);
  lines_.assign(1, std::string());
  column_ = 0;
}

std::vector<std::string> TextScreen::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

}  // namespace host
