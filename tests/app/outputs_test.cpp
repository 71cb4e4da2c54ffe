// Every file the program writes, through the program: each kind of output against each way a
// run can fail, with a file of known content in its place beforehand (it must come out byte for
// byte as it was, and nothing written half may be left beside it), a whole new file over it
// when the run succeeds, and the exit codes and messages of the outputs' own faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/wav_reader.h"
#include "tools/modwriter.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

const std::vector<std::uint8_t> kPrecious = {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's', '\n'};

struct Kind {
  const char* name;
  const char* file;
  std::string (*option)(const std::string& path);
};

const Kind kKinds[] = {
    {"sound_file", "out.wav", [](const std::string& p) { return "--wav=" + p; }},
    {"mkv", "out.mkv", [](const std::string& p) { return "--video-file=" + p; }},
    {"mp4", "out.mp4", [](const std::string& p) { return "--video-file=" + p; }},
    {"gif", "out.gif", [](const std::string& p) { return "--video-file=" + p; }},
    {"port_trace", "out.trace", [](const std::string& p) { return "--trace-ports=" + p; }},
    {"screenshot", "out.png", [](const std::string& p) { return "--screenshot=0.5:" + p; }},
};

class Outputs : public ::testing::Test {
 protected:
  void SetUp() override {
    modwriter::write_file(dir_.file("a.mod"), modwriter::to_bytes(modwriter::tone_module()));
    modwriter::write_file(dir_.file("junk.mod"), std::vector<std::uint8_t>(3000, 'j'));
  }
  // The program in the scratch folder; `prefix` runs before it in the same shell.
  testing_support::RunResult run(const std::string& args, const std::string& prefix = "") {
    return testing_support::run_command("cd '" + dir_.path().string() + "' && " + prefix + " exec '" GLIMO_BINARY
                                        "' --fast --video=none " + args,
                                        dir_);
  }
  // No hidden file of an output is left in the folder.
  void expect_nothing_half_written(const std::string& what) {
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      EXPECT_NE(entry.path().filename().string().rfind(".glimo-", 0), 0u) << what << ": " << entry.path();
  }
  ScratchDir dir_;
};

TEST_F(Outputs, AFileThatWasThereSurvivesEveryFailingRun) {
  struct Way {
    const char* name;
    std::string args;  // after the output's option
    int code;
    std::string prefix = "";
  };
  for (const Kind& kind : kKinds) {
    const std::string target = dir_.file(kind.file);
    const bool video = kind.option("").rfind("--video-file", 0) == 0;
    // The second output of the clash: another option naming the same file.
    const std::string other = kind.option("").rfind("--trace-ports", 0) == 0 ? "--wav=" : "--trace-ports=";
    std::vector<Way> ways = {
        {"tune_missing", "missing.mod", 1},
        {"not_a_mod", "junk.mod", 1},
        {"no_sound_chosen", "", 2},
        {"bad_option", "--frobnicate a.mod", 64},
        {"another_output_is_the_same_file", other + kind.file + " a.mod", 64},
        {"disk_full", "--key-at=1 a.mod", 73, "trap '' XFSZ; ulimit -f 4;"},
        {"thread_refused", "--key-at=1 a.mod", 71,
         "GLIMO_FAIL_THREAD=1 LD_PRELOAD='" GLIMO_FAIL_THREAD_LIB "' ASAN_OPTIONS=verify_asan_link_order=0"},
    };
    if (kind.file == std::string("out.mp4")) ways.push_back({"odd_size", "--video-size=641x480 a.mod", 64});
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
      modwriter::write_file(target, kPrecious);
      auto r = run(kind.option(kind.file) + " " + way.args, way.prefix);
      if (std::string(way.name) == "thread_refused") {
        if (r.code == 0) continue;  // a thread it does without
        // The encoders' thread of a video file refused is the file not written.
        if (video && r.code == 73) r.code = 71;
      }
      EXPECT_EQ(r.code, way.code) << r.err;
      EXPECT_EQ(testing_support::read_bytes(target), kPrecious) << r.err;
      expect_nothing_half_written(way.name);
    }
    if (video) {
      // A range that begins after the show's end: the run ends well (0), and there is no video.
      modwriter::write_file(target, kPrecious);
      const auto r = run(kind.option(kind.file) + " --start=999 a.mod");
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_NE(r.err.find("no video file"), std::string::npos) << r.err;
      EXPECT_EQ(testing_support::read_bytes(target), kPrecious) << kind.name;
      expect_nothing_half_written(kind.name);
    }
  }
}

TEST_F(Outputs, ARunThatSucceedsReplacesTheFileWithAWholeOne) {
  std::string args = "--key-at=1";
  for (const Kind& kind : kKinds) {
    if (kind.file == std::string("out.mp4") || kind.file == std::string("out.gif")) continue;  // one video a run
    modwriter::write_file(dir_.file(kind.file), kPrecious);
    args += " " + kind.option(kind.file);
  }
  const auto r = run(args + " a.mod");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto wav = testing_support::read_wav(dir_.file("out.wav"));
  EXPECT_GT(wav.samples.size(), 1000u);
  for (const char* file : {"out.mkv", "out.trace", "out.png"}) {
    const auto bytes = testing_support::read_bytes(dir_.file(file));
    EXPECT_GT(bytes.size(), 1000u) << file;
    EXPECT_NE(bytes, kPrecious) << file;
  }
  // The new file keeps the permissions of the one it replaced.
  EXPECT_EQ(fs::status(dir_.file("out.png")).permissions(), fs::status(dir_.file("a.mod")).permissions());
  expect_nothing_half_written("success");
}

TEST_F(Outputs, FaultsOfTheOutputsThemselves) {
  const std::string long_trace(250, 't');
  fs::create_symlink("/dev/full", dir_.file("full.mp4"));
  const std::string escape = "\x1b]0;owned\a\x1b[2J";
  const struct {
    const char* name;
    std::string args;
    int code;
    const char* err;         // a part of standard error
    const char* not_in_err;  // must not be in it
  } cases[] = {
      // An MP4 that cannot be written before its first picture says why.
      {"mp4_on_a_full_device", "--video-file=full.mp4 --key-at=1 a.mod", 73, "No space left on device",
       "no video file"},
      // A hidden name always fits, however long the name asked for.
      {"trace_with_a_250_character_name", "--trace-ports=" + long_trace + " --key-at=1 a.mod", 0, "", "too long"},
      {"video_too_large", "--video-file=v.mkv --video-size=8192x8192 a.mod", 64, "--video-size wants", nullptr},
      {"odd_mp4_size", "--video-file=v.mp4 --video-size=640x481 a.mod", 64, "even width and height", nullptr},
      {"two_outputs_one_video", "--wav=c.mkv --video-file=c.mkv a.mod", 64, "are one file", nullptr},
      // Names with escapes are printed quoted, never raw.
      {"tune_name_too_long", "'" + std::string(40, 'y') + escape + "'", 1, "longer than 40", "\x1b"},
      {"sound_file_not_creatable", "'--wav=no/such/" + escape + "' --key-at=1 a.mod", 73, "cannot create", "\x1b"},
      {"unknown_option", "'--" + escape + "'", 64, "unknown option", "\x1b"},
      {"output_is_the_tune", "--wav=./a.mod a.mod", 64, "is the tune", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = run(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    if (c.not_in_err) {
      EXPECT_EQ(r.err.find(c.not_in_err), std::string::npos) << r.err;
    }
    if (c.code == 64) {
      EXPECT_EQ(r.out, "") << "read before it was refused";
    }
  }
  EXPECT_GT(fs::file_size(dir_.file(long_trace)), 1000u);
  expect_nothing_half_written("faults");
}

// On a small file system of its own (a 2 MB tmpfs, in a user and mount namespace where the
// machine allows one): a file of 300 KB there survives a sound file or a video file that fills the
// disk, and a video file estimated larger than the free space is refused before the show starts.
TEST_F(Outputs, OnAFullDisk) {
  const std::string mnt = dir_.file("small");
  fs::create_directory(mnt);
  modwriter::write_file(dir_.file("old"), std::vector<std::uint8_t>(300 * 1024, 'o'));
  // `fill`: once the run has begun writing, the rest of the disk is filled.
  const auto in_small_disk = [&](const std::string& args, bool fill) {
    const std::string filler = fill ? "i=0; until ls .glimo-* >/dev/null 2>&1 || [ \\$i -ge 500 ]; do sleep 0.01; "
                                      "i=\\$((i + 1)); done; cat /dev/zero >filler 2>/dev/null; "
                                    : "";
    return testing_support::run_command(
        "unshare -rm sh -c \"mount -t tmpfs -o size=2m none '" + mnt + "' || exit 99; cd '" + mnt + "' && "
        "cp ../old old.wav && cp ../old old.mkv && { '" GLIMO_BINARY "' --fast --video=none " + args +
        " & " + filler + "wait \\$!; echo exit \\$?; }; rm -f filler; "
        "cmp old.wav ../old && cmp old.mkv ../old && echo old files intact; ls -A\"",
        dir_);
  };
  const struct {
    const char* name;
    std::string args;
    bool fill;
    const char* code;
    const char* err;
  } cases[] = {
      // 30 s at 44100 a second: 2.6 MB.
      {"sound_file_fills_the_disk", "--key-at=30 --wav=old.wav ../a.mod 44100", false, "exit 73",
       "writing the sound file"},
      {"video_file_fills_the_disk", "--key-at=60 --video-file=old.mkv --video-size=16x16 --duration=60 ../a.mod", true,
       "exit 73", "cannot write 'old.mkv'"},
      {"video_file_larger_than_the_free_space", "--video-file=old.mkv --duration=10 ../a.mod", false, "exit 73",
       "not enough space for 'old.mkv': it takes about 41 MB (an estimate), and 1 MB are free there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = in_small_disk(c.args, c.fill);
    if (r.code == 99) GTEST_SKIP() << "no tmpfs of its own here (unshare -rm refused): " << r.err;
    EXPECT_NE(r.out.find(c.code), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("old files intact"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.out.find(".glimo-"), std::string::npos) << r.out;
  }
}

}  // namespace
