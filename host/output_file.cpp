// The output contract: hidden files beside their targets, renamed when whole, and a registry of
// those still being written for the ways out that end the process at once.
#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "pc/quote.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The files being written, by their folder's descriptor and hidden name, where a handler on a
// way out can reach them without taking a lock.
struct Unfinished {
  std::atomic<bool> used{false};
  int dir_fd = -1;
  char name[32] = "";
};
constexpr int kSlots = 64;
Unfinished g_unfinished[kSlots];

int register_unfinished(int dir_fd, const std::string& name) {
  for (int i = 0; i < kSlots; ++i) {
    Unfinished& u = g_unfinished[i];
    bool expected = false;
    if (u.used.load() || !u.used.compare_exchange_strong(expected, true)) continue;
    u.dir_fd = dir_fd;
    std::snprintf(u.name, sizeof u.name, "%s", name.c_str());
    return i;
  }
  return -1;  // more files at once than a run makes: the destructors still remove them
}

void unregister(int slot) {
  if (slot >= 0) g_unfinished[slot].used.store(false);
}

// A short hidden name: always fits where the target's name fits, however long that is.
std::string hidden_name() {
  static std::mt19937 random{std::random_device{}()};
  char name[24];
  std::snprintf(name, sizeof name, ".glimo-%08x", unsigned(random()));
  return name;
}

std::string reason(const std::string& path, int err) { return pc::quoted(path) + ": " + std::strerror(err); }

}  // namespace

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, std::string& error) {
  std::unique_ptr<OutputFile> out(new OutputFile);
  out->path_ = path;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    error = reason(path, EISDIR);
    return nullptr;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe: written as it is, never replaced.
    out->direct_ = true;
    out->writing_ = path;
    out->fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out->fd_ < 0) {
      error = reason(path, errno);
      return nullptr;
    }
    return out;
  }
  if (exists && ::access(path.c_str(), W_OK) != 0) {
    // A file the user may not write to is not replaced either.
    error = reason(path, errno);
    return nullptr;
  }
  // Through a link to a file, the file it names is the one replaced.
  std::error_code ec;
  fs::path target = fs::path(path);
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  out->base_ = target.filename().string();
  out->dir_ = target.has_parent_path() ? target.parent_path().string() : ".";
  if (out->base_.empty() || out->base_ == "." || out->base_ == "..") {
    error = reason(path, EISDIR);
    return nullptr;
  }
  out->dir_fd_ = ::open(out->dir_.c_str(), O_DIRECTORY | O_PATH | O_CLOEXEC);
  if (out->dir_fd_ < 0) {
    error = reason(path, errno);
    return nullptr;
  }
  for (int attempt = 0; attempt < 100 && out->fd_ < 0; ++attempt) {
    out->hidden_ = hidden_name();
    out->fd_ = ::openat(out->dir_fd_, out->hidden_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out->fd_ < 0 && errno != EEXIST) break;
  }
  if (out->fd_ < 0) {
    error = reason(path, errno);
    out->hidden_.clear();
    return nullptr;
  }
  out->slot_ = register_unfinished(out->dir_fd_, out->hidden_);
  // The new file keeps the permissions of the one it replaces.
  if (exists) (void)::fchmod(out->fd_, st.st_mode & 07777);
  out->writing_ = (fs::path(out->dir_) / out->hidden_).string();
  return out;
}

OutputFile::~OutputFile() {
  if (!done_) discard();
  if (dir_fd_ >= 0) ::close(dir_fd_);
}

void OutputFile::close_fd() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool OutputFile::commit(std::string& error) {
  if (done_) return true;
  done_ = true;
  const bool closed = fd_ < 0 || ::close(fd_) == 0;
  const int close_errno = errno;
  fd_ = -1;
  if (direct_) {
    if (!closed) error = reason(path_, close_errno);
    return closed;
  }
  if (!closed) {
    error = reason(path_, close_errno);
  } else if (::renameat(dir_fd_, hidden_.c_str(), dir_fd_, base_.c_str()) != 0) {
    error = reason(path_, errno);
  } else {
    unregister(slot_);
    return true;
  }
  ::unlinkat(dir_fd_, hidden_.c_str(), 0);
  unregister(slot_);
  return false;
}

bool OutputFile::commit_new(const std::string& path, int& errno_out) {
  errno_out = 0;
  if (done_ || direct_) return false;
  const fs::path name(path);
  const std::string dir = name.has_parent_path() ? name.parent_path().string() : ".";
  const int to_dir = ::open(dir.c_str(), O_DIRECTORY | O_PATH | O_CLOEXEC);
  // A hard link is made only where no file has the name yet, not even one made meanwhile.
  const bool linked =
      to_dir >= 0 && ::linkat(dir_fd_, hidden_.c_str(), to_dir, name.filename().c_str(), 0) == 0;
  if (!linked) errno_out = errno;
  if (to_dir >= 0) ::close(to_dir);
  if (!linked) return false;
  done_ = true;
  close_fd();
  ::unlinkat(dir_fd_, hidden_.c_str(), 0);
  unregister(slot_);
  return true;
}

void OutputFile::discard() {
  done_ = true;
  close_fd();
  if (!direct_ && !hidden_.empty()) ::unlinkat(dir_fd_, hidden_.c_str(), 0);
  unregister(slot_);
  slot_ = -1;
}

void OutputFile::discard_all_unfinished() {
  for (Unfinished& u : g_unfinished)
    if (u.used.load()) ::unlinkat(u.dir_fd, u.name, 0);
}

std::unique_ptr<OutputStream> OutputStream::create(const std::string& path, std::string& error) {
  std::unique_ptr<OutputStream> stream(new OutputStream);
  if (!(stream->out_ = OutputFile::create(path, error))) return nullptr;
  const int fd = ::dup(stream->out_->fd());
  if (fd < 0 || !(stream->file_ = ::fdopen(fd, "wb"))) {
    error = reason(path, errno);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  return stream;
}

OutputStream::~OutputStream() {
  if (file_) std::fclose(file_);
}

bool OutputStream::close(std::string& error) {
  if (!file_) return true;
  const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  const int write_errno = errno;
  const bool closed = std::fclose(file_) == 0;
  const int close_errno = errno;
  file_ = nullptr;
  if (written && closed) return true;
  error = reason(out_->path(), !written ? write_errno : close_errno);
  out_->discard();
  return false;
}

bool OutputStream::finish(bool keep, std::string& error) {
  if (!close(error)) return false;
  if (!keep) {
    out_->discard();
    return true;
  }
  return out_->commit(error);
}

namespace {

// A name's folder resolved and its last component, for names not there yet.
std::string by_name(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : p.string();
}

}  // namespace

std::string check_outputs(const std::vector<NamedOutput>& outputs, const std::string& tune) {
  struct stat t {};
  const bool tune_there = !tune.empty() && ::stat(tune.c_str(), &t) == 0;
  std::vector<struct stat> seen(outputs.size());
  std::vector<bool> there(outputs.size());
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedOutput& o = outputs[i];
    there[i] = ::stat(o.path.c_str(), &seen[i]) == 0;
    if (tune_there && there[i] && seen[i].st_dev == t.st_dev && seen[i].st_ino == t.st_ino)
      return o.option + " " + pc::quoted(o.path) + " is the tune " + pc::quoted(tune) + ": it would be overwritten";
    for (std::size_t j = 0; j < i; ++j) {
      // Two devices (/dev/null for both) are no clash: nothing is replaced there.
      const bool device = there[i] && !S_ISREG(seen[i].st_mode);
      const bool same = there[i] && there[j] ? seen[i].st_dev == seen[j].st_dev && seen[i].st_ino == seen[j].st_ino
                                             : !there[i] && !there[j] && by_name(o.path) == by_name(outputs[j].path);
      if (same && !device)
        return o.option + " " + pc::quoted(o.path) + " and " + outputs[j].option + " " + pc::quoted(outputs[j].path) +
               " are one file: one would overwrite the other";
    }
  }
  return {};
}

}  // namespace host
