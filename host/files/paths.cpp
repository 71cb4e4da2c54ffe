// Finding the program's data files, and naming them within a length limit.
#include "host/files/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "host/executable.h"

namespace host {

namespace fs = std::filesystem;

namespace {

bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The shorter of the absolute path and the path relative to the current directory.
std::string shortest_name(const fs::path& p) {
  std::error_code ec;
  fs::path absolute = fs::absolute(p, ec).lexically_normal();
  if (ec) absolute = p;
  const fs::path cwd = fs::current_path(ec);
  std::string best = absolute.string();
  if (!ec) {
    const std::string relative = absolute.lexically_proximate(cwd).string();
    if (!relative.empty() && relative.size() < best.size()) best = relative;
  }
  return best;
}

}  // namespace

std::string find_data_file(const std::string& name, std::size_t max_len) {
  if (is_file(name) && name.size() <= max_len) return name;

  std::vector<fs::path> candidates;
  if (const fs::path exe = own_executable(); !exe.empty()) candidates.push_back(exe.parent_path() / name);
  candidates.push_back(fs::path(GLIMO_DATA_DIR) / name);

  for (const fs::path& p : candidates) {
    if (!is_file(p)) continue;
    std::string shortest = shortest_name(p);
    if (shortest.size() <= max_len) return shortest;
    // A long path is named through a descriptor of this process instead. It stays open for
    // the life of the program: the name is read again whenever the tune is started.
    const int fd = ::open(p.string().c_str(), O_RDONLY);
    if (fd < 0) continue;
    std::string by_fd = "/proc/self/fd/" + std::to_string(fd);
    if (by_fd.size() <= max_len) return by_fd;
    ::close(fd);
  }
  return {};
}

}  // namespace host
