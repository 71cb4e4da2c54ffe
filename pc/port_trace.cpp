#include "pc/port_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace pc {

std::string format_port_access(const PortAccess& a) {
  char line[64];
  std::snprintf(line, sizeof line, "%" PRId64 " %s %d %04X %0*X", a.time_ns, a.in ? "in" : "out", int(a.width),
                unsigned(a.port), a.width == 16 ? 4 : 2, unsigned(a.value));
  return line;
}

namespace {

// A new file beside `path` (its directory, a hidden name after it), made as fopen would make
// `path` itself; its name in `name`, -1 when none can be made.
int create_beside(const std::string& path, std::string& name) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = dir + "." + base + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::unique_ptr<PortTraceWriter> PortTraceWriter::open(const std::string& path, std::string& error) {
  struct stat st {};
  const bool direct = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  std::string writing;
  std::FILE* f = nullptr;
  if (direct) {
    f = std::fopen(path.c_str(), "w");
  } else if (const int fd = create_beside(path, writing); fd >= 0) {
    f = ::fdopen(fd, "w");
    if (!f) {
      ::close(fd);
      ::unlink(writing.c_str());
    }
  }
  if (!f) {
    error = "cannot write the port trace " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  auto writer = std::make_unique<PortTraceWriter>(f);
  writer->owns_ = true;
  writer->path_ = path;
  writer->writing_ = writing;
  set_port_observer(writer.get());
  return writer;
}

PortTraceWriter::~PortTraceWriter() {
  std::string error;
  if (owns_) finish(false, error);
  if (detail::g_port_observer == this) set_port_observer(nullptr);
}

void PortTraceWriter::on_access(const PortAccess& access) {
  std::fputs(format_port_access(access).c_str(), out_);
  std::fputc('\n', out_);
}

bool PortTraceWriter::finish(bool keep, std::string& error) {
  if (detail::g_port_observer == this) set_port_observer(nullptr);
  if (!owns_) return true;
  owns_ = false;
  const bool written = !std::ferror(out_);
  const bool closed = std::fclose(out_) == 0;
  out_ = nullptr;
  if (!written || !closed) {
    error = "writing the port trace " + path_ + " failed";
    if (!writing_.empty()) ::unlink(writing_.c_str());
    return false;
  }
  if (writing_.empty()) return true;
  if (!keep) {
    ::unlink(writing_.c_str());
    return true;
  }
  if (std::rename(writing_.c_str(), path_.c_str()) != 0) {
    error = "cannot write the port trace " + path_ + ": " + std::strerror(errno);
    ::unlink(writing_.c_str());
    return false;
  }
  return true;
}

void PortTraceWriter::abandon() const {
  if (!writing_.empty()) ::unlink(writing_.c_str());
}

}  // namespace pc
