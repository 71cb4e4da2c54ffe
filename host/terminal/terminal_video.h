// The picture in the terminal, for runs without a display. libchafa reads what the terminal can
// show from the environment: sixel, kitty or iTerm2 images where it has them (the frame scaled to
// the image's pixels as the window scales it), else cells of upper half blocks in 24-bit, 256 or
// 16 colours, each half cell the mean colour of the picture it covers. The picture is
// fitted to the terminal at 4:3 and centred, drawn on the alternate screen with the cursor
// hidden, and follows the terminal's size (SIGWINCH). A frame is written only when the picture
// or the size changed, as one write of the rows that changed, and frames are spaced so that
// drawing them costs a small share of one core. Closing gives the terminal back as it was:
// colours reset, the user's screen, the cursor shown.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/scaler.h"
#include "host/signs.h"
#include "pc/frame.h"

namespace host {

class TerminalVideo {
 public:
  // The output on terminal `fd`, for the terminal `envp` describes (TERM, COLORTERM, ...), or
  // nullptr with the reason in `error`. It writes to a descriptor of its own for that terminal,
  // whatever `fd` is made to point to later. Nothing is written before the first frame.
  static std::unique_ptr<TerminalVideo> open(int fd, char** envp, std::string& error);
  ~TerminalVideo();
  TerminalVideo(const TerminalVideo&) = delete;
  TerminalVideo& operator=(const TerminalVideo&) = delete;

  // Whether a frame handed in now would be drawn: the spacing since the last one has passed, or
  // the terminal changed its size. Lets the caller skip composing.
  bool due() const;
  // When the spacing after the last frame has passed, on the steady clock.
  std::chrono::steady_clock::time_point next_due() const {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(next_due_ns_.load()));
  }
  // Draws a frame of a graphics mode unless it is the picture already shown at the terminal's
  // present size (its serial tells); text mode leaves the terminal to the text. Any thread, one
  // frame at a time.
  void present(const pc::vga::Frame& frame);
  // Draws the last picture again if the terminal changed its size meanwhile. Any thread.
  void refresh();
  // Takes the picture down and gives the terminal back; later frames are ignored. Any thread.
  void close();
  // The viewer's signs from now on, written over the picture as text in reverse video (a
  // fading sign is there until it is gone). Drawn at once when they changed. Any thread.
  void set_signs(std::vector<Sign> signs);

  // What close() writes, for a signal handler (Ctrl-Z): one write(2) of a fixed sequence to the
  // terminal while a picture is up and the program is in the foreground (it also cancels a
  // sequence a frame left half-written). The next frame enters again. Async-signal-safe.
  static void restore_from_signal();
  // Why this build draws no picture in the terminal (empty where it does).
  static std::string missing();

 private:
  struct Chafa;
  explicit TerminalVideo(int fd);
  void draw_locked(const pc::vga::Frame* frame);
  void lay_out();
  void draw_cells(const pc::vga::Frame& frame);
  void write_signs();
  bool write_all(const std::string& bytes);

  const int fd_;
  std::unique_ptr<Chafa> chafa_;
  mutable std::mutex mutex_;
  bool up_ = false;                   // the alternate screen is entered and the cursor hidden
  std::atomic<bool> closed_{false};  // given back, or the terminal went away
  bool fresh_layout_ = true;
  int left_ = 0, top_ = 0;  // the picture's top left cell, 0-based
  int cells_w_ = 0, cells_h_ = 0;  // and its size in cells
  std::vector<Sign> signs_;
  std::vector<int> sign_rows_;  // the picture's rows the signs cover
  std::vector<int> column_edges_, row_edges_;  // picture pixels spanned by each cell column / half row
  std::vector<std::uint64_t> column_sums_;
  std::vector<std::uint32_t> upper_;          // the colours of the top half rows
  std::unique_ptr<pc::vga::Frame> shown_;     // the picture on the terminal
  std::vector<std::string> rows_;             // and its rows as written
  Scaler image_scaler_;                       // image protocols: the frame at the image's pixels
  int image_w_ = 0, image_h_ = 0;
  std::vector<std::uint32_t> image_;          // BGRA

  std::string out_;
  std::string enter_, leave_;
  std::atomic<std::int64_t> next_due_ns_{0};  // steady clock
};

}  // namespace host
