// The tune file: one open, one read of the whole file, every check on that buffer, then
// libxmp's loader on the same buffer. A file that changes while it is read can only give
// other bytes, never fewer than were checked.
#include "modkit/module_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <new>
#include <string_view>

namespace modkit {

namespace {

// The signatures of four-channel MOD modules. Others that libxmp knows ("M&K!", "FEST",
// "N.T.", ...) lead to loaders the kit has no use for, some of which read out of bounds.
bool four_channel_signature(const std::uint8_t* sig) {
  static const char* const kSignatures[] = {"M.K.", "M!K!", "FLT4", "4CHN"};
  for (const char* s : kSignatures)
    if (std::memcmp(sig, s, 4) == 0) return true;
  return false;
}

// libxmp tries its loaders in turn and takes the first that recognises the bytes, so a file
// with the signature at 1080 can still look like another format from its first bytes (an
// "Extended Module: " header, say). Only these loaders may take a tune.
bool mod_loader(const char* type) {
  static const char* const kLoaders[] = {"Amiga Protracker/Compatible", "Startrekker"};
  for (const char* l : kLoaders)
    if (std::string_view(type) == l) return true;
  return false;
}

// First bytes of formats whose recognition in libxmp 4.5 reads a title of a length given by
// the file into a 64-byte buffer on the stack, unchecked (OctaMED's MMD0 to MMD3, Epic
// MegaGames' MASI): such bytes never reach libxmp. That refuses too a MOD whose name begins
// so, which libxmp's MOD loaders, tried before those, would have taken.
bool names_a_title_overrunning_format(const std::vector<std::uint8_t>& bytes) {
  static const char* const kFormats[] = {"MMD0", "MMD1", "MMD2", "MMD3", "PSM "};
  for (const char* f : kFormats)
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), f, 4) == 0) return true;
  return false;
}

unsigned be16(const std::uint8_t* p) { return unsigned(p[0]) << 8 | p[1]; }

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

int pattern_count(const std::vector<std::uint8_t>& bytes) {
  int patterns = 0;
  for (std::size_t i = 0; i < 128; ++i) patterns = std::max(patterns, int(bytes[952 + i]) + 1);
  return patterns;
}

Status check_module(const std::vector<std::uint8_t>& bytes, std::string* why) {
  const auto refuse = [&](std::string cause) {
    if (why) *why = std::move(cause);
    return kNotAMod;
  };
  if (bytes.size() < kHeaderBytes)
    return refuse("too short for a module (" + std::to_string(bytes.size()) + " bytes, a header alone has " +
                  std::to_string(kHeaderBytes) + ")");
  const std::uint8_t* h = bytes.data();
  const int length = h[950];
  if (!four_channel_signature(h + 1080)) return refuse("not a four-channel MOD module (no M.K., M!K!, FLT4 or 4CHN mark)");
  if (length < 1 || length > 128)
    return refuse("a song of " + std::to_string(length) + " positions (a module has 1 to 128)");
  std::size_t promised = kHeaderBytes + std::size_t(pattern_count(bytes)) * kPatternBytes;
  for (int i = 0; i < 31; ++i) promised += 2 * std::size_t(be16(h + 20 + 30 * i + 22));
  if (bytes.size() < promised)
    return refuse("cut short (" + std::to_string(bytes.size()) + " bytes of the " + std::to_string(promised) +
                  " its patterns and samples need)");
  return kPlaying;
}

Status read_module(const char* name, std::vector<std::uint8_t>& bytes, std::string* why) {
  const auto fail = [&](Status status, std::string cause) {
    if (why) *why = std::move(cause);
    return status;
  };
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
  const Fd f{::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (f.fd < 0) return fail(kNotAMod, std::strerror(errno));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return fail(kNotAMod, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail(kNotAMod, "a directory");
  if (!S_ISREG(st.st_mode)) return fail(kNotAMod, S_ISFIFO(st.st_mode) ? "a FIFO, not a file" : "not a regular file");
  const std::string too_large = "larger than any four-channel module (" + std::to_string(kMaxModuleBytes >> 20) + " MiB at most)";
  if (std::uintmax_t(st.st_size) > kMaxModuleBytes) return fail(kOutOfMemory, too_large);
  // The whole file, whatever its size has become since: up to one byte more than a module
  // may have, so that a file that grew too large is still told apart.
  std::size_t have = 0;
  try {
    bytes.resize(std::size_t(st.st_size) + 1);
    for (;;) {
      if (have == bytes.size()) {
        if (have > kMaxModuleBytes) return fail(kOutOfMemory, too_large);
        bytes.resize(std::min(2 * have, kMaxModuleBytes + 1));
      }
      const ssize_t n = ::read(f.fd, bytes.data() + have, bytes.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(kNotAMod, std::strerror(errno));
      if (n == 0) break;
      have += std::size_t(n);
    }
  } catch (const std::bad_alloc&) {
    return fail(kOutOfMemory, "no memory for it");
  }
  bytes.resize(have);
  return check_module(bytes, why);
}

void strip_volume_slides(std::vector<std::uint8_t>& bytes) {
  const std::size_t end = bytes.size() - (bytes.size() - kHeaderBytes) % 4;
  const std::size_t last = std::min(end, kHeaderBytes + std::size_t(pattern_count(bytes)) * kPatternBytes);
  for (std::size_t at = kHeaderBytes; at + 4 <= last; at += 4) {
    std::uint8_t& fx = bytes[at + 2];
    std::uint8_t& param = bytes[at + 3];
    switch (fx & 0x0F) {
      case 0xA: fx &= 0xF0; param = 0; break;
      case 0x5: fx = std::uint8_t((fx & 0xF0) | 0x3); param = 0; break;
      case 0x6: fx = std::uint8_t((fx & 0xF0) | 0x4); param = 0; break;
      default: break;
    }
  }
}

Status load_module(xmp_context ctx, const std::vector<std::uint8_t>& bytes, std::string* why) {
  const auto fail = [&](Status status, const char* cause) {
    if (why) *why = cause;
    return status;
  };
  const std::uint8_t* data = bytes.data();
  xmp_test_info info{};
  if (names_a_title_overrunning_format(bytes)) return fail(kNotAMod, "its title reads as another format's mark");
  if (xmp_test_module_from_memory(data, long(bytes.size()), &info) != 0 || !mod_loader(info.type))
    return fail(kNotAMod, "not read as a MOD module");
  const int loaded = xmp_load_module_from_memory(ctx, data, long(bytes.size()));
  if (loaded != 0)
    return loaded == -XMP_ERROR_SYSTEM ? fail(kOutOfMemory, "no memory for it") : fail(kNotAMod, "does not load as a module");
  xmp_module_info mi;
  xmp_get_module_info(ctx, &mi);
  if (mi.mod->chn != 4) {
    xmp_release_module(ctx);
    return fail(kNotAMod, "does not load as four channels");
  }
  return kPlaying;
}

}  // namespace modkit
