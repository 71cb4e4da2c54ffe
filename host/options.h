// The command line: the show's positional arguments and the host's options beside them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class Video { automatic, window, terminal, none };

struct Screenshot {
  std::int64_t at_ns;
  std::string path;
};

struct Options {
  bool fast = false;
  Video video = Video::automatic;
  bool fullscreen = false;
  bool integer_scale = false;
  std::vector<Screenshot> screenshots;
  std::vector<std::int64_t> keys_at_ns;
  std::string wav_path;
  // A video file of the run (implies virtual time), its picture size, and the part of the show
  // it holds: from start_ns up to end_ns (negative: the end).
  std::string video_file;
  int video_width = 640;
  int video_height = 480;
  std::int64_t start_ns = 0;
  std::int64_t end_ns = -1;
  std::string trace_ports_path;  // empty: no trace
  std::optional<int> separation;  // stereo separation of the card's mix, percent
  bool help = false;
  bool version = false;
  std::vector<std::string> positional;  // TUNE, MIXRATE, VOLUME: the show's own argv[1..]
};

// Parses argv. On a bad option returns nullopt with a message in `error`.
std::optional<Options> parse_options(int argc, char** argv, std::string& error);

std::string usage(const char* program);

}  // namespace host
