// A scratch folder for a test, removed with everything in it at the end; one that holds a tune
// for the program to play; and reading back the files a run leaves in it.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/modwriter.h"

namespace testing_support {

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "glimo-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A scratch folder holding a tune: the one the build composed (Dorp.mod, the whole show's), or
// a short tone module (a.mod) for runs that only need something to play.
class TuneDir : public ScratchDir {
 public:
  enum Tune { dorp, tone };
  explicit TuneDir(Tune tune = dorp) : name_(tune == dorp ? "Dorp.mod" : "a.mod") {
    if (tune == dorp) {
      std::filesystem::copy_file(std::filesystem::path(GLIMO_BUILD_DIR) / "Dorp.mod", path() / name_);
    } else {
      modwriter::write_file(file(name_), modwriter::to_bytes(modwriter::tone_module()));
    }
  }
  // Its name in the folder, and its path.
  const std::string& tune_name() const { return name_; }
  std::string tune() const { return file(name_); }

 private:
  std::string name_;
};

inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::string text_of(const std::string& path) {
  const std::vector<std::uint8_t> b = read_bytes(path);
  return {b.begin(), b.end()};
}

}  // namespace testing_support
