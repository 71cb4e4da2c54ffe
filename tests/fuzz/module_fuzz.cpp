// libFuzzer target: any bytes through the music kit's module checks and, when they pass, through
// libxmp's loader, as modsetup takes a tune (odd sizes with the volume slide switched off).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "modkit/module_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (modkit::check_module(bytes) != modkit::kPlaying) return 0;
  if (size % 2 == 1) modkit::strip_volume_slides(bytes);
  xmp_context ctx = xmp_create_context();
  if (modkit::load_module(ctx, bytes) == modkit::kPlaying) xmp_release_module(ctx);
  xmp_free_context(ctx);
  return 0;
}
