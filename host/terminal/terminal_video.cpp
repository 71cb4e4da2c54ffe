#include "host/terminal/terminal_video.h"

#include <chafa.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string_view>

#include "host/terminal/chafa.h"
#include "pc/console.h"
#include "pc/vga.h"

namespace host {

namespace {

using pc::vga::kHeight;
using pc::vga::kWidth;

// Frames at most this often, and drawing them at most this share of one core: a frame that
// took c seconds of this thread's time is followed by the next no sooner than c / kShare later.
constexpr std::int64_t kMinSpacingNs = 1'000'000'000 / 20;
constexpr double kShare = 0.02;
// Where the terminal does not say how large its cells are: about twice as tall as wide.
constexpr float kDefaultCellRatio = 0.5f;
constexpr gunichar kUpperHalfBlock = 0x2580;

std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t thread_cpu_ns() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::atomic<bool> g_resized{false};
extern "C" void on_winch(int) { g_resized.store(true); }

// What restore_from_signal writes, and where: set while a picture is up.
std::atomic<int> g_restore_fd{-1};
char g_restore[128];
std::size_t g_restore_len = 0;

// The sequence `emit` writes for this terminal.
template <typename Emit>
std::string seq(Emit emit) {
  char buf[CHAFA_TERM_SEQ_LENGTH_MAX];
  return std::string(buf, emit(buf));
}

}  // namespace

struct TerminalVideo::Chafa {
  ~Chafa() {
    if (canvas) chafa_canvas_unref(canvas);
    if (symbols) chafa_symbol_map_unref(symbols);
    if (term) chafa_term_info_unref(term);
  }
  ChafaTermInfo* term = nullptr;
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvas* canvas = nullptr;
  ChafaCanvasMode colours = CHAFA_CANVAS_MODE_TRUECOLOR;  // of the cells
  ChafaPixelMode protocol = CHAFA_PIXEL_MODE_SYMBOLS;     // the best the terminal has
  bool pixels = false;  // this layout uses the image protocol (the cell size is known)
  bool kitty() const { return pixels && protocol == CHAFA_PIXEL_MODE_KITTY; }
};

std::string TerminalVideo::missing() { return {}; }

std::unique_ptr<TerminalVideo> TerminalVideo::open(int fd, char** envp, std::string& error) {
  if (!isatty(fd)) {
    error = "standard output is not a terminal";
    return nullptr;
  }
  if (!chafa::load(error)) return nullptr;
  const gchar* term = g_environ_getenv(envp, "TERM");
  if (term && std::strcmp(term, "dumb") == 0) {
    error = "the terminal (TERM=dumb) cannot place the cursor";
    return nullptr;
  }
  // A descriptor of its own: the picture stays on the terminal while `fd` points elsewhere (a
  // replay mutes standard output).
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (own < 0) {
    error = std::string("cannot keep the terminal: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<TerminalVideo> v(new TerminalVideo(own));
  Chafa& c = *v->chafa_;
  ChafaTermDb* db = chafa_term_db_get_default();
  c.term = chafa_term_db_detect(db, envp);
  auto has = [&](ChafaTermSeq s) { return chafa_term_info_have_seq(c.term, s) != FALSE; };
  if (has(CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    c.protocol = CHAFA_PIXEL_MODE_KITTY;
  } else if (has(CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
    c.protocol = CHAFA_PIXEL_MODE_ITERM2;
  } else if (has(CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
    c.protocol = CHAFA_PIXEL_MODE_SIXELS;
  }
  if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
    c.colours = CHAFA_CANVAS_MODE_TRUECOLOR;
  } else if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
    c.colours = CHAFA_CANVAS_MODE_INDEXED_240;  // the 16 first entries are the user's to change
  } else if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) {
    c.colours = CHAFA_CANVAS_MODE_INDEXED_16;
  } else {
    error = "the terminal shows no colours";
    return nullptr;
  }
  // Cursor and attribute sequences the entry lacks come from chafa's generic terminal.
  ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
  chafa_term_info_supplement(c.term, fallback);
  chafa_term_info_unref(fallback);
  c.symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(c.symbols, ChafaSymbolTags(CHAFA_SYMBOL_TAG_HHALF | CHAFA_SYMBOL_TAG_SPACE));
  // chafa's worker threads would cost more processor time in all for the same picture.
  chafa_set_n_threads(1);

  // The terminal's title is the program's while its picture is up: the title it had is pushed
  // on the terminal's own stack and taken back at the end (a terminal without one ignores both).
  std::string title;
  for (const char ch : pc::program_name())
    if (std::uint8_t(ch) >= 0x20 && ch != 0x7F) title += ch;
  v->enter_ = "\033[?1049h\033[22;0t\033]2;" + title + "\033\\" +
              seq([&](char* b) { return chafa_term_info_emit_disable_cursor(c.term, b); });
  v->leave_ = "\030" + seq([&](char* b) { return chafa_term_info_emit_reset_attributes(c.term, b); });
  if (c.protocol == CHAFA_PIXEL_MODE_KITTY) v->leave_ += "\033_Ga=d\033\\";
  v->leave_ += "\033[?1049l\033[23;0t" + seq([&](char* b) { return chafa_term_info_emit_enable_cursor(c.term, b); });

  struct sigaction sa {};
  sa.sa_handler = on_winch;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
  return v;
}

TerminalVideo::TerminalVideo(int fd) : fd_(fd), chafa_(std::make_unique<Chafa>()) {}

TerminalVideo::~TerminalVideo() {
  close();
  signal(SIGWINCH, SIG_DFL);
  ::close(fd_);
}

bool TerminalVideo::due() const {
  return !closed_.load() && (g_resized.load() || steady_ns() >= next_due_ns_.load());
}

void TerminalVideo::lay_out() {
  Chafa& c = *chafa_;
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) ws = {24, 80, 0, 0};
  const int cell_w = ws.ws_xpixel / ws.ws_col, cell_h = ws.ws_ypixel / ws.ws_row;
  c.pixels = c.protocol != CHAFA_PIXEL_MODE_SYMBOLS && cell_w > 0 && cell_h > 0;
  // An image reaching the last row could scroll the screen.
  int w = ws.ws_col, h = std::max(1, ws.ws_row - (c.pixels ? 1 : 0));
  chafa_calc_canvas_geometry(2 * kWidth, kHeight, &w, &h, c.pixels ? float(cell_w) / float(cell_h) : kDefaultCellRatio,
                             TRUE, FALSE);
  left_ = (ws.ws_col - w) / 2;
  top_ = (ws.ws_row - h) / 2;
  cells_w_ = w;
  cells_h_ = h;

  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, w, h);
  chafa_canvas_config_set_optimizations(config, CHAFA_OPTIMIZATION_REUSE_ATTRIBUTES);
  if (c.pixels) {
    chafa_canvas_config_set_pixel_mode(config, c.protocol);
    chafa_canvas_config_set_cell_geometry(config, cell_w, cell_h);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    // The image is as many pixels as the cells it covers: chafa has nothing left to scale.
    image_w_ = w * cell_w;
    image_h_ = h * cell_h;
    image_scaler_.resize(image_w_, image_h_, Fit::fill);
    image_.resize(std::size_t(image_w_) * std::size_t(image_h_));
  } else {
    chafa_canvas_config_set_canvas_mode(config, c.colours);
    chafa_canvas_config_set_symbol_map(config, c.symbols);
  }
  if (c.canvas) chafa_canvas_unref(c.canvas);
  c.canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);

  if (!c.pixels) {
    // A canvas takes cells set one by one only once it has been drawn.
    const guint8 black[4] = {0, 0, 0, 0xFF};
    chafa_canvas_draw_all_pixels(c.canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, black, 1, 1, 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) chafa_canvas_set_char_at(c.canvas, x, y, kUpperHalfBlock);
    // Each cell column spans these picture columns, each half row these scan lines.
    column_edges_.resize(std::size_t(w) + 1);
    row_edges_.resize(std::size_t(2 * h) + 1);
    for (int i = 0; i <= w; ++i) column_edges_[std::size_t(i)] = i * kWidth / w;
    for (int j = 0; j <= 2 * h; ++j) row_edges_[std::size_t(j)] = j * kHeight / (2 * h);
  }
  fresh_layout_ = true;
}

// Each cell is an upper half block: the top half row in the foreground colour, the bottom one
// in the background, each the mean of the picture pixels it covers (the lines past the display
// end black). A column's sum over a half row (at most 240 lines) is kept packed, 21 bits a
// component: one add a pixel, from a table of the frame's 256 colours spread so.
void TerminalVideo::draw_cells(const pc::vga::Frame& frame) {
  auto spread = [](std::uint32_t p) -> std::uint64_t {
    return (p & 0xFFu) | std::uint64_t(p & 0xFF00u) << 13 | std::uint64_t(p & 0xFF0000u) << 26;
  };
  std::array<std::uint64_t, 256> spread_palette;
  for (std::size_t i = 0; i < spread_palette.size(); ++i) spread_palette[i] = spread(frame.palette[i]);
  constexpr std::uint64_t kMask = (1u << 21) - 1;
  ChafaCanvas* canvas = chafa_->canvas;
  const int w = int(column_edges_.size()) - 1, halves = int(row_edges_.size()) - 1;
  column_sums_.resize(kWidth);
  upper_.resize(std::size_t(w));
  for (int j = 0; j < halves; ++j) {
    std::fill(column_sums_.begin(), column_sums_.end(), 0);
    const int y0 = row_edges_[std::size_t(j)], y1 = std::max(y0 + 1, row_edges_[std::size_t(j) + 1]);
    for (int y = y0; y < std::min(y1, frame.shown_lines); ++y) {
      const std::uint8_t* line = frame.pixels.data() + std::size_t(y) * kWidth;
      for (int x = 0; x < kWidth; ++x) column_sums_[std::size_t(x)] += spread_palette[line[x]];
    }
    for (int i = 0; i < w; ++i) {
      const int x0 = column_edges_[std::size_t(i)], x1 = std::max(x0 + 1, column_edges_[std::size_t(i) + 1]);
      std::uint32_t r = 0, g = 0, b = 0;
      for (int x = x0; x < x1; ++x) {
        const std::uint64_t sum = column_sums_[std::size_t(x)];
        r += std::uint32_t(sum >> 42 & kMask);
        g += std::uint32_t(sum >> 21 & kMask);
        b += std::uint32_t(sum & kMask);
      }
      const float per_pixel = 1.0f / float((x1 - x0) * (y1 - y0));
      auto mean = [&](std::uint32_t sum) { return std::uint32_t(float(sum) * per_pixel + 0.5f); };
      const std::uint32_t colour = mean(r) << 16 | mean(g) << 8 | mean(b);
      if (j % 2 == 0) {
        upper_[std::size_t(i)] = colour;
      } else {
        chafa_canvas_set_colors_at(canvas, i, j / 2, gint(upper_[std::size_t(i)]), gint(colour));
      }
    }
  }
}

void TerminalVideo::set_signs(std::vector<Sign> signs) {
  for (Sign& sign : signs) sign.opacity = 1;
  std::lock_guard lock(mutex_);
  if (signs == signs_) return;
  // The rows under the signs that go are the picture's again.
  for (const int k : sign_rows_)
    if (std::size_t(k) < rows_.size()) rows_[std::size_t(k)].clear();
  signs_ = std::move(signs);
  if (shown_) draw_locked(nullptr);
}

// Each sign's lines, a space either side, where the window would have them: the pause sign in
// the top left corner, a passing one at the top, the help in the middle.
void TerminalVideo::write_signs() {
  sign_rows_.clear();
  const Chafa& c = *chafa_;
  for (const Sign& sign : signs_) {
    std::size_t longest = 0;
    for (const std::string& line : sign.lines) longest = std::max(longest, line.size() + 2);
    const int width = std::min(int(longest), cells_w_), height = std::min(int(sign.lines.size()), cells_h_);
    int col = (cells_w_ - width) / 2, row = cells_h_ > 4 ? 1 : 0;
    if (sign.place == Sign::Place::top_left) col = std::min(2, cells_w_ - width);
    if (sign.place == Sign::Place::centre || sign.place == Sign::Place::screen) row = (cells_h_ - height) / 2;
    for (int i = 0; i < height; ++i) {
      std::string text = " " + sign.lines[std::size_t(i)];
      text.resize(std::size_t(width), ' ');
      out_ += seq([&](char* b) { return chafa_term_info_emit_cursor_to_pos(c.term, b, guint(left_ + col), guint(top_ + row + i)); });
      out_ += seq([&](char* b) { return chafa_term_info_emit_reset_attributes(c.term, b); });
      out_ += "\033[7m" + text;
      out_ += seq([&](char* b) { return chafa_term_info_emit_reset_attributes(c.term, b); });
      sign_rows_.push_back(row + i);
    }
  }
}

void TerminalVideo::present(const pc::vga::Frame& frame) {
  if (!frame.graphics) return;
  std::lock_guard lock(mutex_);
  draw_locked(&frame);
}

void TerminalVideo::refresh() {
  if (!g_resized.load()) return;
  std::lock_guard lock(mutex_);
  if (shown_) draw_locked(nullptr);
}

// `next`, or with null the picture shown, drawn again.
void TerminalVideo::draw_locked(const pc::vga::Frame* next) {
  if (closed_.load()) return;
  // A run in the background leaves the terminal to the shell's foreground job.
  const pid_t foreground = tcgetpgrp(fd_);
  if (foreground > 0 && foreground != getpgrp()) return;
  // A signal handler may have given the terminal back meanwhile (a stop, say): enter again.
  if (up_ && g_restore_fd.load() < 0) {
    up_ = false;
    fresh_layout_ = true;
  }
  if (g_resized.exchange(false) || !chafa_->canvas) lay_out();
  // What a frame costs, the setting up of a new size apart, spaces the frames.
  const std::int64_t start = steady_ns(), cpu_start = thread_cpu_ns();
  if (next && shown_ && !fresh_layout_ && next->serial == shown_->serial) return;
  if (next) {
    if (!shown_) shown_ = std::make_unique<pc::vga::Frame>();
    *shown_ = *next;
  }
  const pc::vga::Frame& frame = *shown_;

  Chafa& c = *chafa_;
  out_.clear();
  if (!up_) out_ += enter_;
  if (fresh_layout_) out_ += seq([&](char* b) { return chafa_term_info_emit_reset_attributes(c.term, b); }) + "\033[2J";
  if (c.pixels) {
    std::array<std::uint32_t, 256> colours;
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | frame.palette[i];
    image_scaler_.draw<std::uint32_t>(frame, colours.data(), 0xFF000000u, image_.data(), std::size_t(image_w_) * 4);
    chafa_canvas_draw_all_pixels(c.canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(image_.data()),
                                 image_w_, image_h_, image_w_ * 4);
    if (c.kitty()) out_ += "\033_Ga=d\033\\";  // the last frame's image goes
  } else {
    draw_cells(frame);
  }
  GString* printed = chafa_canvas_print(c.canvas, c.term);
  // The picture's rows that changed, each written from its first cell on. Every row starts from
  // reset attributes, so it does not depend on the rows around it.
  if (fresh_layout_) rows_.clear();
  std::size_t from = 0;
  for (std::size_t k = 0; from <= printed->len; ++k) {
    const char* line = printed->str + from;
    const char* end = static_cast<const char*>(std::memchr(line, '\n', printed->len - from));
    const std::string_view text(line, end ? std::size_t(end - line) : printed->len - from);
    from += text.size() + 1;
    if (k < rows_.size() && rows_[k] == text) continue;
    if (k >= rows_.size()) rows_.resize(k + 1);
    rows_[k] = text;
    out_ += seq([&](char* b) { return chafa_term_info_emit_cursor_to_pos(c.term, b, guint(left_), guint(top_) + k); });
    out_ += text;
  }
  g_string_free(printed, TRUE);
  write_signs();
  if (!write_all(out_)) return;
  if (!up_) {
    up_ = true;
    g_restore_len = std::min(leave_.size(), sizeof g_restore);
    std::memcpy(g_restore, leave_.data(), g_restore_len);
    g_restore_fd.store(fd_);
  }
  fresh_layout_ = false;
  const double cost = double(thread_cpu_ns() - cpu_start);
  next_due_ns_.store(start + std::max(kMinSpacingNs, std::int64_t(cost / kShare)));
}

bool TerminalVideo::write_all(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A signal handler gave the terminal back between two parts of a frame: the rest would land
    // on the user's screen. The next frame enters again and draws it all.
    if (up_ && done > 0 && g_restore_fd.load() < 0) return true;
    const ssize_t r = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (r > 0) {
      done += std::size_t(r);
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      // The terminal went away (hung up, closed): nothing more goes to it.
      g_restore_fd.store(-1);
      up_ = false;
      closed_.store(true);
      return false;
    }
  }
  return true;
}

void TerminalVideo::close() {
  std::lock_guard lock(mutex_);
  if (closed_.exchange(true) || !up_) return;
  // After a signal handler has written it, the terminal is back already.
  if (g_restore_fd.exchange(-1) >= 0) write_all(leave_);
  up_ = false;
}

void TerminalVideo::restore_from_signal() {
  const int fd = g_restore_fd.load();
  if (fd < 0) return;
  // From the background the terminal is the foreground job's (and a write could stop us).
  const pid_t foreground = tcgetpgrp(fd);
  if ((foreground > 0 && foreground != getpgrp()) || g_restore_fd.exchange(-1) < 0) return;
  (void)!::write(fd, g_restore, g_restore_len);
}

}  // namespace host
