// The libraries a run loads: SDL2 only for a window or a sound device, libchafa only for the
// terminal's picture. What the dynamic loader opened is read from its own log (LD_DEBUG).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::TuneDir;

// Everything the loader opened in runs of `args`, its log files in `dir` concatenated.
std::string loaded_by(const TuneDir& dir, const std::string& args) {
  const auto r = testing_support::run_command(
      "LD_DEBUG=libs LD_DEBUG_OUTPUT='" + dir.file("ld") + "' SDL_AUDIODRIVER=dummy '" GLIMO_BINARY "' " + args, dir);
  EXPECT_EQ(r.code, 0) << args << ": " << r.err;
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().rfind("ld.", 0) != 0) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    log += text.str();
    std::filesystem::remove(entry.path());
  }
  return log;
}

TEST(LazyLibraries, RunsWithoutWindowDeviceOrTerminalPictureLoadNeitherSdlNorChafa) {
  TuneDir dir;
  for (const std::string& args : {std::string("--version"), std::string("--help"),
                                 "--fast --video=none --screenshot=2:" + dir.file("shot.png") + " --wav=" + dir.file("sound.wav") + " " + dir.tune(),
                                 "--fast --video=none --video-file=" + dir.file("clip.mkv") + " --end=1 " + dir.tune()}) {
    const std::string log = loaded_by(dir, args);
    EXPECT_NE(log.find("libxmp"), std::string::npos) << args << ": no loader log";
    EXPECT_EQ(log.find("libSDL2"), std::string::npos) << args;
    EXPECT_EQ(log.find("libchafa"), std::string::npos) << args;
  }
}

TEST(LazyLibraries, ALiveRunLoadsSdlForItsSoundDevice) {
  // No picture, but live: the sound device is looked for through SDL.
  TuneDir dir;
  const std::string log = loaded_by(dir, "--video=none --key-at=0.5 " + dir.tune());
  EXPECT_NE(log.find("libSDL2"), std::string::npos);
  EXPECT_EQ(log.find("libchafa"), std::string::npos);
}

}  // namespace
