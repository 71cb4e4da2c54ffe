#include "host/output_file.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/paths.h"

namespace host {

namespace {

// The show's default tune, when no TUNE is given.
constexpr const char* kDefaultTune = "Dorp.mod";

bool same_file(const struct stat& a, const std::string& path) {
  struct stat b {};
  return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string output_naming_tune(const Options& o) {
  const std::string tune = o.positional.empty() ? find_data_file(kDefaultTune, std::string::npos) : o.positional[0];
  struct stat t {};
  if (tune.empty() || ::stat(tune.c_str(), &t) != 0) return {};
  std::vector<std::pair<std::string, std::string>> outputs;  // option, path
  if (!o.wav_path.empty()) outputs.emplace_back("--wav", o.wav_path);
  for (const Screenshot& s : o.screenshots) outputs.emplace_back("--screenshot", s.path);
  if (!o.trace_ports_path.empty()) outputs.emplace_back("--trace-ports", o.trace_ports_path);
  if (!o.video_file.empty()) outputs.emplace_back("--video-file", o.video_file);
  for (const auto& [option, path] : outputs)
    if (same_file(t, path)) return option + " '" + path + "' is the tune '" + tune + "': it would be overwritten";
  return {};
}

}  // namespace host
