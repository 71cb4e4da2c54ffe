// The runtime's heap: blocks from the host's allocator, counted so that a test can give the
// program less memory than it asks for and see how it copes.
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "pc/dos.h"
#include "pc/program.h"

namespace pc {

namespace {

// Each block carries its size and the load it was taken in, in front: `free` gives the bytes
// back to the count of that load only.
struct Header {
  std::size_t bytes;
  std::uint64_t load;
};
// The header, rounded up so that the block after it keeps the allocator's alignment.
constexpr std::size_t kHeader =
    (sizeof(Header) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

std::size_t g_limit = std::numeric_limits<std::size_t>::max();
std::size_t g_in_use = 0;
std::uint64_t g_load = 0;

// A new program holds nothing and has no cap; a block of the program before may still be
// freed, and is no longer counted.
const ResetAtLoad kReset{[] {
  g_limit = std::numeric_limits<std::size_t>::max();
  g_in_use = 0;
  ++g_load;
}};

}  // namespace

void* malloc(std::size_t bytes) {
  if (bytes > g_limit || g_in_use > g_limit - bytes) return nullptr;
  if (bytes > std::numeric_limits<std::size_t>::max() - kHeader) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::malloc(bytes + kHeader));
  if (!raw) return nullptr;
  *reinterpret_cast<Header*>(raw) = Header{bytes, g_load};
  g_in_use += bytes;
  return raw + kHeader;
}

void free(void* block) {
  if (!block) return;
  auto* raw = static_cast<unsigned char*>(block) - kHeader;
  const Header& h = *reinterpret_cast<const Header*>(raw);
  if (h.load == g_load) g_in_use -= h.bytes;
  std::free(raw);
}

void set_heap_limit(std::size_t bytes) { g_limit = bytes; }

std::size_t heap_in_use() { return g_in_use; }

}  // namespace pc
