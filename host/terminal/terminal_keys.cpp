// What a terminal's key reader found, on every system: a key the viewer takes goes to it, any
// other to the modelled PC's keyboard, in the order typed.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "host/terminal/key_sequences.h"
#include "host/terminal/terminal.h"
#include "pc/machine.h"

namespace host {

void Terminal::offer_keys(std::function<bool(const std::string& name)> take) {
  std::lock_guard lock(take_mutex_);
  take_ = std::move(take);
}

void Terminal::push(const std::vector<std::uint8_t>& keys) {
  std::lock_guard lock(take_mutex_);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool extended = keys[i] == 0 && i + 1 < keys.size();
    if (take_ && take_(viewer_name(keys[i], extended ? keys[i + 1] : -1))) {
      if (extended) ++i;
      continue;
    }
    pc::push_key(keys[i]);
    if (extended) pc::push_key(keys[++i]);
  }
}

}  // namespace host
