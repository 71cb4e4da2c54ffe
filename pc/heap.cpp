// The runtime's heap: blocks from the host's allocator, counted so that a test can give the
// program less memory than it asks for and see how it copes.
#include <cstdlib>
#include <limits>

#include "pc/dos.h"

namespace pc {

namespace {

// Each block carries its size in front, so `free` can give the bytes back to the count.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t g_limit = std::numeric_limits<std::size_t>::max();
std::size_t g_in_use = 0;

}  // namespace

void* malloc(std::size_t bytes) {
  if (bytes > g_limit || g_in_use > g_limit - bytes) return nullptr;
  if (bytes > std::numeric_limits<std::size_t>::max() - kHeader) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::malloc(bytes + kHeader));
  if (!raw) return nullptr;
  *reinterpret_cast<std::size_t*>(raw) = bytes;
  g_in_use += bytes;
  return raw + kHeader;
}

void free(void* block) {
  if (!block) return;
  auto* raw = static_cast<unsigned char*>(block) - kHeader;
  g_in_use -= *reinterpret_cast<std::size_t*>(raw);
  std::free(raw);
}

void set_heap_limit(std::size_t bytes) { g_limit = bytes; }

std::size_t heap_in_use() { return g_in_use; }

}  // namespace pc
