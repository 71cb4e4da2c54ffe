// The C runtime's few services: rand with its documented generator, atol, and exit with the
// functions registered to run at it.
#include "pc/machine_state.h"

namespace pc {

using detail::m;

int rand() {
  std::uint32_t& s = m().rand_state;
  s = s * 22695477u + 1u;
  return int((s >> 16) & 0x7FFF);
}

void srand(std::uint32_t seed) { m().rand_state = seed; }

std::int32_t atol(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  std::uint32_t v = 0;
  while (*s >= '0' && *s <= '9') v = v * 10u + std::uint32_t(*s++ - '0');
  return std::int32_t(negative ? 0u - v : v);
}

void atexit(void (*function)()) { m().exit_functions.push_back(function); }

[[noreturn]] void exit(int code) {
  // Last registered first; each runs once even if it ends the program again.
  std::vector<void (*)()>& functions = m().exit_functions;
  while (!functions.empty()) {
    void (*function)() = functions.back();
    functions.pop_back();
    function();
  }
  throw ExitRequest{code};
}

}  // namespace pc
