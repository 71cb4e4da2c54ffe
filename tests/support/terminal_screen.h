// A small model of a colour terminal for the tests that read what the program wrote to one:
// the cells of the main and the alternate screen with their characters and colours, the cursor
// and whether it is shown. It knows the sequences a picture is drawn with (cursor position,
// SGR colours in 24-bit, 256 and 16 colours, clear, repeat, alternate screen, cursor on/off)
// and skips other sequences whole.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Models a terminal by running each byte of feed through a state machine that either writes a
// character cell or gathers an escape sequence until its final byte acts on the screen. Parser
// state, cursor and colours last from one feed to the next, so a sequence or a UTF-8 character may
// be split between calls. The main and the alternate screen have cells of their own but share one
// cursor and one pair of colours. Readers see the cells of whichever screen is current when they
// ask.
struct Rgb8 {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

// xterm's 256 colours.
inline Rgb8 xterm_colour(int n) {
  static const std::array<Rgb8, 16> base{{{0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
                                          {0, 0, 238},     {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
                                          {127, 127, 127}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                          {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}}};
  if (n < 16) return base[std::size_t(n)];
  // A 6 x 6 x 6 cube with red as the slowest digit: 208 leaves 192, whose digits 5, 2, 0 give 255,
  // 135, 0.
  if (n < 232) {
    const int v[6] = {0, 95, 135, 175, 215, 255};
    n -= 16;
    return {v[n / 36], v[n / 6 % 6], v[n % 6]};
  }
  const int g = 8 + 10 * (n - 232);
  return {g, g, g};
}

class TerminalScreen {
 public:
  struct Cell {
    char32_t ch = U' ';
    Rgb8 fg{229, 229, 229}, bg{0, 0, 0};
  };

  TerminalScreen(int columns, int rows) : columns_(columns), rows_(rows) {
    for (auto& s : screens_) s.assign(std::size_t(columns * rows), Cell{});
  }

  void feed(const std::string& bytes) {
    for (unsigned char c : bytes) step(c);
  }

  // The cells holding `ch`, as the smallest box around them (empty: width 0).
  struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width - 1; }
    int bottom() const { return top + height - 1; }
  };
  // The box starts inside out, so the first match sets all four edges; r still at -1 afterwards
  // means no match.
  Box cells_holding(char32_t ch) const {
    int l = columns_, t = rows_, r = -1, b = -1;
    for (int y = 0; y < rows_; ++y)
      for (int x = 0; x < columns_; ++x)
        if (at(x, y).ch == ch) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    return r < 0 ? Box{} : Box{l, t, r - l + 1, b - t + 1};
  }

  bool alternate() const { return alternate_; }
  bool cursor_shown() const { return cursor_shown_; }
  // Not range-checked: x must be below columns_ and y below rows_. The flag serves as the index, 0
  // for the main screen and 1 for the alternate.
  const Cell& at(int x, int y) const { return screens_[alternate_][std::size_t(y * columns_ + x)]; }
  int rows() const { return rows_; }

 private:
  enum class State { text, escape, csi, string, string_escape };

  std::vector<Cell>& cells() { return screens_[alternate_]; }

  void step(unsigned char c) {
    switch (state_) {
      case State::text:
        if (c == 0x1B) {
          state_ = State::escape;
        } else if (utf8_left_ > 0 && (c & 0xC0) == 0x80) {
          // Each continuation byte adds six bits, and nothing is drawn before the last one: E2 96
          // 80 goes 0x2, 0x96, 0x2580.
          code_ = code_ << 6 | (c & 0x3F);
          if (--utf8_left_ == 0) put(code_);
        } else if (c >= 0xC0) {
          utf8_left_ = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
          // Keeps only the lead byte's value bits: with two bytes to follow the mask is 0x0F, with
          // three 0x07.
          code_ = c & (0x3F >> utf8_left_);
        } else if (c == '\n') {
          // Moves down in the same column, and stays put on the last row: this model does not
          // scroll.
          if (y_ + 1 < rows_) ++y_;
        } else if (c == '\r') {
          x_ = 0;
        } else if (c >= 0x20 && c < 0x7F) {
          put(c);
        }
        return;
      case State::escape:
        if (c == '[') {
          state_ = State::csi;
          params_.clear();
        } else if (c == '_' || c == 'P' || c == ']') {
          state_ = State::string;  // APC, DCS, OSC: skipped up to the string terminator
        } else {
          state_ = State::text;
        }
        return;
      case State::csi:
        if (c == 0x18) {
          state_ = State::text;
        } else if (c >= 0x40 && c <= 0x7E) {
          control(char(c));
          state_ = State::text;
        } else {
          // A leading '?' is stored too, since control() tells private modes by it.
          params_.push_back(char(c));
        }
        return;
      case State::string:
        if (c == 0x1B) state_ = State::string_escape;
        if (c == 0x07 || c == 0x18) state_ = State::text;
        return;
      case State::string_escape:
        state_ = c == '\\' ? State::text : State::string;
        return;
    }
  }

  void put(char32_t ch) {
    // Filling the last column leaves x_ at columns_, and the row changes only when another
    // character comes. A full row followed by CR LF thus moves down one row, not two.
    if (x_ >= columns_) {  // the pending wrap
      x_ = 0;
      if (y_ + 1 < rows_) ++y_;
    }
    cells()[std::size_t(y_ * columns_ + x_)] = {ch, fg_, bg_};
    last_ = ch;
    ++x_;
  }

  std::vector<int> numbers() const {
    // Starting with one 0 means n[0] exists even without parameters, and empty fields read as 0:
    // "?25" gives 25, ";5" gives 0 and 5.
    std::vector<int> n{0};
    for (char c : params_) {
      if (c == ';') {
        n.push_back(0);
      } else if (c >= '0' && c <= '9') {
        n.back() = n.back() * 10 + (c - '0');
      }
    }
    return n;
  }

  void control(char final) {
    const bool private_mode = !params_.empty() && params_[0] == '?';
    const std::vector<int> n = numbers();
    if (private_mode && (final == 'h' || final == 'l')) {
      const bool on = final == 'h';
      if (n[0] == 25) cursor_shown_ = on;
      // Entering clears the alternate screen, but a repeated switch on does nothing, so it cannot
      // wipe a picture. The main screen's cells are kept for the return.
      if (n[0] == 1049 && on != alternate_) {
        alternate_ = on;
        if (on) screens_[1].assign(screens_[1].size(), Cell{});
      }
      return;
    }
    switch (final) {
      case 'H':
        // Positions count from 1 and a missing or zero one means 1: "5;10" sets y_ 4 and x_ 9, a
        // bare H goes to the top left.
        y_ = std::max(1, n[0]) - 1;
        x_ = n.size() > 1 ? std::max(1, n[1]) - 1 : 0;
        break;
      case 'J':
        // Cells go back to the default colours, not the current background, and the cursor stays
        // where it is.
        if (n[0] == 2) cells().assign(cells().size(), Cell{});
        break;
      case 'b':
        // Going through put() gives the copies the current colours and the usual wrapping.
        for (int i = 0; i < std::max(1, n[0]); ++i) put(last_);
        break;
      case 'm':
        sgr(n);
        break;
      default:
        break;
    }
  }

  void sgr(const std::vector<int>& n) {
    // Codes apply from left to right. The extended colours move i past their operands, which would
    // otherwise be taken for codes of their own.
    for (std::size_t i = 0; i < n.size(); ++i) {
      const int p = n[i];
      if (p == 0) {
        fg_ = Cell{}.fg;
        bg_ = Cell{}.bg;
      } else if ((p == 38 || p == 48) && i + 1 < n.size()) {
        Rgb8 c;
        if (n[i + 1] == 2 && i + 4 < n.size()) {
          c = {n[i + 2], n[i + 3], n[i + 4]};
          i += 4;
        } else if (n[i + 1] == 5 && i + 2 < n.size()) {
          c = xterm_colour(n[i + 2]);
          i += 2;
        }
        (p == 38 ? fg_ : bg_) = c;
      } else if (p >= 30 && p <= 37) {
        fg_ = xterm_colour(p - 30);
      } else if (p >= 40 && p <= 47) {
        bg_ = xterm_colour(p - 40);
      } else if (p >= 90 && p <= 97) {
        // The bright colours are entries 8 to 15: 93 picks entry 11, yellow.
        fg_ = xterm_colour(p - 90 + 8);
      } else if (p >= 100 && p <= 107) {
        bg_ = xterm_colour(p - 100 + 8);
      } else if (p == 39) {
        fg_ = Cell{}.fg;
      } else if (p == 49) {
        bg_ = Cell{}.bg;
      }
    }
  }

  int columns_, rows_;
  std::array<std::vector<Cell>, 2> screens_;
  bool alternate_ = false;
  bool cursor_shown_ = true;
  int x_ = 0, y_ = 0;
  Rgb8 fg_ = Cell{}.fg, bg_ = Cell{}.bg;
  char32_t last_ = U' ';
  State state_ = State::text;
  std::string params_;
  // Continuation bytes still to come for the character being built in code_.
  int utf8_left_ = 0;
  char32_t code_ = 0;
};

}  // namespace testing_support
