/*
 * Follows the kernel's /proc/self/exe link; the error_code overload reports failure without
 * throwing.
 */
#include <system_error>

#include "host/executable.h"

namespace host {

std::filesystem::path own_executable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

}  // namespace host
