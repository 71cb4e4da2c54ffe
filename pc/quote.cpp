// Quoting names for messages: printable text inside single quotes, everything else escaped.
#include "pc/quote.h"

#include <cstdint>
#include <cstdio>

namespace pc {

namespace {

// The length of the UTF-8 sequence of a printable character at the start of `s`; 0 when it
// starts with a control character (C0, DEL, or a C1 control encoded in UTF-8) or a byte that
// does not begin a well-formed sequence.
std::size_t printable_length(std::string_view s) {
  const auto b = [&](std::size_t i) { return std::uint8_t(s[i]); };
  const std::uint8_t c = b(0);
  if (c < 0x20 || c == 0x7F) return 0;
  if (c < 0x80) return 1;
  std::size_t n = 0;
  std::uint32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool c1 = cp >= 0x80 && cp < 0xA0;
  const bool surrogate = cp >= 0xD800 && cp < 0xE000;
  if (overlong || c1 || surrogate || cp > 0x10FFFF) return 0;
  return n;
}

const char* named_escape(char c) {
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return nullptr;
  }
}

}  // namespace

std::string quoted(std::string_view name) {
  std::string out = "'";
  bool in_quotes = true;  // inside '...' (else inside $'...')
  while (!name.empty()) {
    const std::size_t n = printable_length(name);
    if (n > 0) {
      if (!in_quotes) out += "''";  // closes $'...', opens '...'
      in_quotes = true;
      if (name[0] == '\'') {
        out += "'\\''";
      } else {
        out.append(name.substr(0, n));
      }
      name.remove_prefix(n);
      continue;
    }
    if (in_quotes) out += "'$'";
    in_quotes = false;
    if (const char* e = named_escape(name[0])) {
      out += e;
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", unsigned(std::uint8_t(name[0])));
      out += octal;
    }
    name.remove_prefix(1);
  }
  out += "'";
  // A name that begins with an escape needs no empty '' before it.
  if (out.compare(0, 3, "''$") == 0) out.erase(0, 2);
  return out;
}

}  // namespace pc
