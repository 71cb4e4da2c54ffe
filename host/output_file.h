// The files a run writes (the sound file, the video file, the port trace, screenshots and
// snapshots), all under one contract. A file is written under a short hidden name in its
// target's folder and renamed over the target only once whole, so a file of that name that was
// there is replaced only by a whole new one; what is not finished is removed, on every way out.
// A device or a pipe is written directly. Before a run reads anything, its outputs are checked:
// none may be the tune it reads, and no two may be one file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace host {

class OutputFile {
 public:
  // Opens `path` for writing: for a regular file (or a name not there yet) a new hidden file
  // beside it, for a device or a pipe the path itself. nullptr with `error` naming the file
  // and the reason when it cannot be.
  static std::unique_ptr<OutputFile> create(const std::string& path, std::string& error);
  // Whether `path` could be created now, for an output made later in a run: a hidden file made
  // in its folder and removed again (a device or a pipe is only checked, never opened). False
  // with `error` as for create().
  static bool can_create(const std::string& path, std::string& error);
  // A file neither committed nor discarded is discarded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The open descriptor, the caller's to write to (and not to close).
  int fd() const { return fd_; }
  // The name it is written under: the hidden file, or the device. For a writer that must open
  // by name itself (it opens the file as it is, never the target).
  const std::string& writing_path() const { return writing_; }
  const std::string& path() const { return path_; }
  bool direct() const { return direct_; }

  // The file is whole: closes it and renames it over the target. False with `error` when it
  // cannot be closed or renamed (the hidden file is removed then).
  bool commit(std::string& error);
  // The same for a target that must not exist yet: the file takes the name `path` only if no
  // file has it (EEXIST in `errno_out` otherwise, and the file stays, to be tried again).
  bool commit_new(const std::string& path, int& errno_out);
  // Closes and removes what was written (a device is only closed).
  void discard();

  // Removes every file that is being written, committed by nobody: for a way out that cannot
  // wait for the writers (the process ends at once after it). Safe from any thread.
  static void discard_all_unfinished();

 private:
  OutputFile() = default;
  void close_fd();

  std::string path_;     // the target, as asked for
  std::string dir_;      // its folder ("." for none), where the hidden file is
  std::string base_;     // its last component
  std::string hidden_;   // the hidden file's component; empty when direct
  std::string writing_;  // dir_/hidden_, or path_ when direct
  std::string target_;   // dir_/base_: what the file is renamed to
  int fd_ = -1;
  bool direct_ = false;
  bool done_ = false;
  int slot_ = -1;        // in the registry of unfinished files
};

// An output file written through stdio.
class OutputStream {
 public:
  // As OutputFile::create.
  static std::unique_ptr<OutputStream> create(const std::string& path, std::string& error);
  // Not finished: discarded.
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  std::FILE* file() const { return file_; }
  // Closes the stream. False with `error` when not all of it was written: the file is
  // discarded then. Otherwise the file waits in output() for its commit.
  bool close(std::string& error);
  OutputFile& output() { return *out_; }
  // Closes the stream; then, when `keep` and all of it was written, commits the file, otherwise
  // discards it. False with `error` naming the file and the reason when it was not all written
  // or could not take its name.
  bool finish(bool keep, std::string& error);

 private:
  OutputStream() = default;
  std::unique_ptr<OutputFile> out_;
  std::FILE* file_ = nullptr;
};

// An output of a run by the option that names it.
struct NamedOutput {
  std::string option;  // "--wav"
  std::string path;
};

// Whether `path` names the file that standard output is (by device and inode).
bool is_standard_output(const std::string& path);

// The message for the first output of `outputs` that is the file `tune` itself (the same device
// and inode), or that is the same file as an output before it (by device and inode when both
// exist, by name when not: the same folder and last component); empty when none is.
std::string check_outputs(const std::vector<NamedOutput>& outputs, const std::string& tune);

}  // namespace host
