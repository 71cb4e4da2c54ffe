// What the program writes to standard output, as a console's text screen shows it, for the
// window while the adapter is in text mode (the sound device menu first, the closing line last).
// StdoutCopy puts it there: standard output becomes a stream that writes every byte to file
// descriptor 1 as before, and gives the screen a copy.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class TextScreen {
 public:
  static constexpr std::size_t kColumns = 80, kRows = 25;
  // Bytes as a console takes them: CR to the line's start, LF to the next line, the rest
  // printed (a line longer than the screen goes on in the next). Any thread.
  void put(std::string_view bytes);
  // A mode set clears the screen.
  void clear();
  // The screen's lines, the last kRows of them.
  std::vector<std::string> lines() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_{std::string()};
  std::size_t column_ = 0;
};

// Standard output copied to `screen` for as long as this lives, with `written` called after
// each write (from the writing thread). Buffered as standard output was: by lines on a
// terminal, in blocks otherwise.
class StdoutCopy {
 public:
  StdoutCopy(TextScreen& screen, std::function<void()> written);
  ~StdoutCopy();
  StdoutCopy(const StdoutCopy&) = delete;
  StdoutCopy& operator=(const StdoutCopy&) = delete;

 private:
  struct Copy;  // the stream in stdout's place, one kind per system
  std::unique_ptr<Copy> copy_;  // null: standard output is as it was
};

}  // namespace host
