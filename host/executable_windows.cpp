#include <windows.h>

#include <vector>

#include "host/executable.h"

namespace host {

std::filesystem::path own_executable() {
  // The buffer grows until the whole path fits.
  for (DWORD size = MAX_PATH;; size *= 2) {
    std::vector<wchar_t> name(size);
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), size);
    if (n == 0) return {};
    if (n < size) return std::filesystem::path(std::wstring(name.data(), n));
  }
}

}  // namespace host
