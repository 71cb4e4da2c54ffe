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

#include "pc/console.h"
#include "pc/quote.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The files being written, by their names, where a handler on a way out can reach them without
// taking a lock or allocating.
struct Unfinished {
  std::atomic<bool> used{false};
  char path[4096] = "";
};
constexpr int kSlots = 32;
Unfinished g_unfinished[kSlots];

int register_unfinished(const std::string& path) {
  if (path.size() >= sizeof Unfinished::path) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Unfinished& u = g_unfinished[i];
    bool expected = false;
    if (u.used.load() || !u.used.compare_exchange_strong(expected, true)) continue;
    std::snprintf(u.path, sizeof u.path, "%s", path.c_str());
    return i;
  }
  return -1;  // more files at once than a run makes: the destructors still remove them
}

void unregister(int slot) {
  if (slot >= 0) g_unfinished[slot].used.store(false);
}

// A short hidden name after the program's (".NAME-" and eight hex digits, the name cut to 16
// characters): fits wherever a file name fits.
std::string hidden_name() {
  static std::mt19937 random{std::random_device{}()};
  char number[16];
  std::snprintf(number, sizeof number, "-%08x", unsigned(random()));
  return "." + pc::program_name().substr(0, 16) + number;
}

// A file made only where none is; -1 with errno (EEXIST when the name is taken).
int create_new(const std::string& path) {
#ifdef __EMSCRIPTEN__
  // WebAssembly's file system under node refuses every O_EXCL with EEXIST; the page and the probe
  // run on one thread, so a name free a moment ago is free still.
  if (::access(path.c_str(), F_OK) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
#else
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

std::string reason(const std::string& path, int err) { return pc::quoted(path) + ": " + std::strerror(err); }

// The name a write to `path` lands on: through links of the last component, a dangling one
// included (a write through it creates the file it names), up to the system's limit on links.
fs::path through_links(const fs::path& path) {
  fs::path p = path;
  for (int n = 0; n < 40; ++n) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(p, ec);
  return ec ? p : resolved;
}

// Whether the file system takes `base` as a name in `dir`; ENAMETOOLONG when not.
int name_fits(const std::string& dir, const std::string& base) {
#ifdef _WIN32
  const long most = 255;  // NTFS's and FAT's long names, in UTF-16 units (bytes here: at most)
#else
  const long most = ::pathconf(dir.c_str(), _PC_NAME_MAX);
#endif
  return most > 0 && base.size() > std::size_t(most) ? ENAMETOOLONG : 0;
}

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
  // Through a link, the file it names is the one replaced (or made, for a link to none yet).
  fs::path target = fs::path(path);
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) target = through_links(target);
  out->base_ = target.filename().string();
  out->dir_ = target.has_parent_path() ? target.parent_path().string() : ".";
  if (out->base_.empty() || out->base_ == "." || out->base_ == "..") {
    error = reason(path, EISDIR);
    return nullptr;
  }
  // The hidden name always fits: a name too long for its folder is told now, not at the end.
  if (const int err = name_fits(out->dir_, out->base_)) {
    error = reason(path, err);
    return nullptr;
  }
  for (int attempt = 0; attempt < 100 && out->fd_ < 0; ++attempt) {
    out->hidden_ = hidden_name();
    out->writing_ = (fs::path(out->dir_) / out->hidden_).string();
    out->fd_ = create_new(out->writing_);
    if (out->fd_ < 0 && errno != EEXIST) break;
  }
  if (out->fd_ < 0) {
    error = reason(path, errno);
    out->hidden_.clear();
    return nullptr;
  }
  out->slot_ = register_unfinished(out->writing_);
  out->target_ = (fs::path(out->dir_) / out->base_).string();
  // The new file keeps the permissions of the one it replaces.
  if (exists) fs::permissions(out->writing_, fs::perms(st.st_mode & 07777), ec);
  return out;
}

bool OutputFile::can_create(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    if (::access(path.c_str(), W_OK) == 0) return true;
    error = reason(path, errno);
    return false;
  }
  return create(path, error) != nullptr;
}

OutputFile::~OutputFile() {
  if (!done_) discard();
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
  } else if (std::error_code ec; fs::rename(writing_, target_, ec), ec) {
    // (std::filesystem's rename replaces a file of that name on every system.)
    error = reason(path_, ec.default_error_condition().value());
  } else {
    unregister(slot_);
    return true;
  }
  ::unlink(writing_.c_str());
  unregister(slot_);
  return false;
}

bool OutputFile::commit_new(const std::string& path, int& errno_out) {
  errno_out = 0;
  if (done_ || direct_) return false;
  // A hard link is made only where no file has the name yet, not even one made meanwhile.
  std::error_code ec;
  fs::create_hard_link(writing_, path, ec);
  if (ec) {
    errno_out = ec.default_error_condition().value();
    return false;
  }
  done_ = true;
  close_fd();
  ::unlink(writing_.c_str());
  unregister(slot_);
  return true;
}

void OutputFile::discard() {
  done_ = true;
  close_fd();
  if (!direct_ && !hidden_.empty()) ::unlink(writing_.c_str());
  unregister(slot_);
  slot_ = -1;
}

void OutputFile::discard_all_unfinished() {
  for (Unfinished& u : g_unfinished)
    if (u.used.load()) ::unlink(u.path);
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

// A name's folder resolved and its last component, for names not there yet (a dangling link
// as the file it would make).
std::string by_name(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  return ec ? path : through_links(absolute).string();
}

}  // namespace

bool is_standard_output(const std::string& path) {
  struct stat out {}, st {};
  return !path.empty() && ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(path.c_str(), &st) == 0 &&
         out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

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
      // Two devices (/dev/null for both) are no clash: nothing is replaced there. Two on one pipe
      // would mix their bytes.
      const bool device = there[i] && S_ISCHR(seen[i].st_mode);
      const bool same = there[i] && there[j] ? seen[i].st_dev == seen[j].st_dev && seen[i].st_ino == seen[j].st_ino
                                             : !there[i] && !there[j] && by_name(o.path) == by_name(outputs[j].path);
      if (same && !device)
        return o.option + " " + pc::quoted(o.path) + " and " + outputs[j].option + " " + pc::quoted(outputs[j].path) +
               (there[i] && !S_ISREG(seen[i].st_mode) ? " are one pipe: their bytes would mix"
                                                      : " are one file: one would overwrite the other");
    }
  }
  return {};
}

}  // namespace host
