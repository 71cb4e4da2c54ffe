// Finding a program's data files, and naming them within a length limit.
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

std::vector<std::string> data_dirs(const std::vector<std::string>& own_dirs) {
  const fs::path exe = own_executable();
  const fs::path exe_dir = exe.empty() ? fs::path() : exe.parent_path();
  std::vector<std::string> dirs;
  for (const std::string& dir : own_dirs) {
    if (fs::path(dir).is_absolute()) dirs.push_back(dir);
    else if (!exe_dir.empty()) dirs.push_back((exe_dir / dir).lexically_normal().string());
  }
  if (!exe_dir.empty()) {
    dirs.push_back(exe_dir.string());
    if (*GLIMO_DATA_DIR_FROM_BIN) dirs.push_back((exe_dir / GLIMO_DATA_DIR_FROM_BIN).lexically_normal().string());
  }
  dirs.push_back(GLIMO_DATA_DIR);
  return dirs;
}

std::string find_data_file(const std::string& name, std::size_t max_len, const std::vector<std::string>& own_dirs) {
  if (is_file(name) && name.size() <= max_len) return name;

  for (const std::string& dir : data_dirs(own_dirs)) {
    const fs::path p = fs::path(dir) / name;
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
