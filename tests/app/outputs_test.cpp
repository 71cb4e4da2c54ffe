// Every file the program writes, through the program: each kind of output against each way a
// run can fail, with a file of known content in its place beforehand (it must come out byte for
// byte as it was, and nothing written half may be left beside it), a whole new file over it
// when the run succeeds, and the exit codes and messages of the outputs' own faults.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/ffmpeg/video_file.h"
#include "support/child.h"
#include "support/pty.h"
#include "support/scratch_dir.h"
#include "support/video_reader.h"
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
  const std::string too_long(256, 'n');
  const std::string too_long_said = "cannot write '" + too_long + ".mkv': File name too long";
  fs::create_symlink("/dev/full", dir_.file("full.mp4"));
  fs::create_symlink("made.wav", dir_.file("dangling.wav"));
  const std::string escape = "\x1b]0;owned\a\x1b[2J";
  const struct {
    const char* name;
    std::string args;
    int code;
    const char* err;         // a part of standard error
    const char* not_in_err;  // must not be in it
    // Refused before the show starts: nothing of it on standard output (as for every 64). A
    // run that began would print the show's first line, or the device menu without a tune.
    bool before_the_show = false;
    std::string prefix = "";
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
      // An output that cannot be made at all (nothing can be created under /proc) is refused at
      // once, before the show, the device menu and a window, naming the file and the cause.
      {"sound_file_not_makeable", "--wav=/proc/a.wav a.mod", 73,
       "cannot create the sound file '/proc/a.wav': No such file or directory", nullptr, true},
      {"video_file_not_makeable", "--video-file=/proc/x.mkv a.mod", 73, "cannot write '/proc/x.mkv': No such file",
       "not enough space", true},
      {"trace_not_makeable", "--trace-ports=/proc/t.txt a.mod", 73, "cannot write the port trace '/proc/t.txt'",
       nullptr, true},
      {"screenshot_folder_not_writable", "--screenshot=300:/proc/s.png a.mod", 73, "cannot write '/proc/s.png'",
       nullptr, true},
      {"not_makeable_without_a_tune", "--wav=/proc/a.wav", 73, "cannot create the sound file", nullptr, true},
      // A name longer than the file system takes is told before the show, not after the render.
      {"video_name_too_long", "--video-file=" + too_long + ".mkv a.mod", 73,
       too_long_said.c_str(), nullptr, true},
      {"sound_file_name_too_long", "--wav=" + too_long + ".wav a.mod", 73, "File name too long", nullptr, true},
      {"screenshot_name_too_long", "--screenshot=1:" + too_long + ".png a.mod", 73, "File name too long", nullptr, true},
      {"component_under_a_file", "--wav=a.mod/x.wav a.mod", 73, "cannot create the sound file 'a.mod/x.wav': Not a directory",
       nullptr, true},
      // A dangling link is the file it would make.
      {"dangling_link_is_its_target", "--wav=dangling.wav --trace-ports=made.wav a.mod", 64, "are one file", nullptr},
      {"not_makeable_with_a_window", "--video=window --wav=/proc/a.wav a.mod", 73, "cannot create the sound file",
       "no display", true, "unset DISPLAY WAYLAND_DISPLAY;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = run(c.args, c.prefix);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    if (c.not_in_err) {
      EXPECT_EQ(r.err.find(c.not_in_err), std::string::npos) << r.err;
    }
    if (c.code == 64 || c.before_the_show) {
      EXPECT_EQ(r.out, "") << "read before it was refused";
    }
  }
  EXPECT_GT(fs::file_size(dir_.file(long_trace)), 1000u);
  expect_nothing_half_written("faults");
}

// A pipe or a device takes the sound file as it is made, in the streaming form: sizes of all
// ones, as nothing can be filled in afterwards there, and otherwise the bytes of the file a run
// makes (FFmpeg's reader and sox's read it whole). A file keeps its exact sizes, standard output
// included, and an output that is standard output has it to itself: the show's text goes to
// standard error.
TEST_F(Outputs, ASoundFileToAPipeIsStreamed) {
  const std::string play = " --fast --video=none --key-at=1 a.mod";
  const std::string in_dir = "cd '" + dir_.path().string() + "' && ";
  const std::string glimo = "'" GLIMO_BINARY "'";
  ASSERT_EQ(run("--wav=file.wav --key-at=1 a.mod").code, 0);
  const std::vector<std::uint8_t> file = testing_support::read_bytes(dir_.file("file.wav"));
  ASSERT_GT(file.size(), 1000u);
  const auto le32 = [](const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
  };
  EXPECT_EQ(le32(file, 4), file.size() - 8);
  EXPECT_EQ(le32(file, 40), file.size() - 44);

  const auto standard_output_a_file = run("--wav=/dev/stdout --key-at=1 a.mod");
  EXPECT_EQ(standard_output_a_file.code, 0) << standard_output_a_file.err;
  EXPECT_EQ(std::vector<std::uint8_t>(standard_output_a_file.out.begin(), standard_output_a_file.out.end()), file);
  EXPECT_NE(standard_output_a_file.err.find("That was a fantastic demo!"), std::string::npos);

  const struct {
    const char* name;
    std::string command;  // leaves the sound in piped.wav, the program's exit code in code.txt
  } pipes[] = {
      {"named_pipe", "mkfifo p.fifo && { cat p.fifo >piped.wav & " + glimo + " --wav=p.fifo" + play +
                         " >/dev/null; echo $? >code.txt; wait; }"},
      {"standard_output_a_pipe", "{ " + glimo + " --wav=/dev/stdout" + play + "; echo $? >code.txt; } | cat >piped.wav"},
  };
  for (const auto& p : pipes) {
    SCOPED_TRACE(p.name);
    fs::remove(dir_.file("piped.wav"));
    const auto r = testing_support::run_command(in_dir + p.command, dir_);
    const std::vector<std::uint8_t> code = testing_support::read_bytes(dir_.file("code.txt"));
    EXPECT_EQ(std::string(code.begin(), code.end()), "0\n") << r.err;
    const std::vector<std::uint8_t> piped = testing_support::read_bytes(dir_.file("piped.wav"));
    ASSERT_EQ(piped.size(), file.size()) << r.err;
    EXPECT_EQ(le32(piped, 4), 0xFFFFFFFFu);
    EXPECT_EQ(le32(piped, 40), 0xFFFFFFFFu);
    EXPECT_TRUE(std::equal(piped.begin() + 8, piped.begin() + 40, file.begin() + 8));
    EXPECT_TRUE(std::equal(piped.begin() + 44, piped.end(), file.begin() + 44));
    const auto decoded = testing_support::decode_video(dir_.file("piped.wav"));
    EXPECT_EQ(decoded.samples, testing_support::read_wav(dir_.file("file.wav")).samples);
    if (std::system("command -v sox >/dev/null 2>&1") == 0) {
      const auto by_sox = testing_support::output_of("sox -V1 '" + dir_.file("piped.wav") + "' -t raw -");
      EXPECT_EQ(std::vector<std::uint8_t>(by_sox.begin(), by_sox.end()),
                std::vector<std::uint8_t>(file.begin() + 44, file.end()));
    }
  }

  // Two outputs on one pipe would mix their bytes.
  const auto two = testing_support::run_command(
      in_dir + "{ " + glimo + " --wav=/dev/stdout --trace-ports=/dev/stdout" + play + "; echo \"exit $?\" >&2; } | cat",
      dir_);
  EXPECT_NE(two.err.find("--trace-ports '/dev/stdout' and --wav '/dev/stdout' are one pipe: their bytes would mix\n"
                         "exit 64"),
            std::string::npos)
      << two.err;
  // The reader gone: the run ends as at SIGPIPE, and says what became of the sound.
  const auto gone = testing_support::run_command(
      in_dir + "{ " + glimo + " --wav=/dev/stdout --fast --video=none a.mod; echo \"exit $?\" >&2; } | head -c 100 >/dev/null", dir_);
  EXPECT_NE(gone.err.find("writing the sound file failed: '/dev/stdout': Broken pipe\nexit 141"), std::string::npos)
      << gone.err;

  // A terminal would show the samples as text: refused before the show.
  testing_support::Pty terminal(80, 24);
  ASSERT_TRUE(terminal.ok());
  const auto to_terminal = testing_support::run_command(
      in_dir + glimo + " --wav=/dev/stdout" + play + " >'" + ::ttyname(terminal.slave()) + "'", dir_);
  EXPECT_EQ(to_terminal.code, 73);
  EXPECT_NE(to_terminal.err.find("cannot create the sound file '/dev/stdout': it is a terminal"), std::string::npos)
      << to_terminal.err;
  EXPECT_EQ(terminal.read_some(100), "");
  expect_nothing_half_written("pipes");
}

// On a small file system of its own (a 2 MB tmpfs, in a user and mount namespace where the
// machine allows one): a file of 300 KB there survives a sound file or a video file that fills the
// disk, which says why it failed; a video file estimated larger than the free space is refused
// before the show starts, and so is every output when the file system is read-only.
TEST_F(Outputs, OnAFullDisk) {
  const std::string mnt = dir_.file("small");
  fs::create_directory(mnt);
  modwriter::write_file(dir_.file("old"), std::vector<std::uint8_t>(300 * 1024, 'o'));
  enum Then { as_it_is, filled, read_only };
  // `filled`: once the run has begun writing, the rest of the disk is filled. `read_only`: the
  // disk is made read-only before the run. What the program prints goes to shown.txt.
  const auto in_small_disk = [&](const std::string& args, Then then) {
    const std::string filler = then == filled ? "i=0; until ls .glimo-* >/dev/null 2>&1 || [ \\$i -ge 500 ]; do sleep 0.01; "
                                                "i=\\$((i + 1)); done; cat /dev/zero >filler 2>/dev/null; "
                                              : "";
    const std::string ro = then == read_only ? "mount -o remount,ro '" + mnt + "' && " : "";
    return testing_support::run_command(
        "unshare -rm sh -c \"mount -t tmpfs -o size=2m none '" + mnt + "' || exit 99; cd '" + mnt + "' && "
        "cp ../old old.wav && cp ../old old.mkv && " + ro + "{ '" GLIMO_BINARY "' --fast --video=none " + args +
        " >../shown.txt & " + filler + "wait \\$!; echo exit \\$?; }; rm -f filler; "
        "cmp old.wav ../old && cmp old.mkv ../old && echo old files intact; ls -A\"",
        dir_);
  };
  const struct {
    const char* name;
    std::string args;
    Then then;
    const char* code;
    const char* err;
  } cases[] = {
      // 30 s at 44100 a second: 2.6 MB.
      {"sound_file_fills_the_disk", "--key-at=30 --wav=old.wav ../a.mod 44100", as_it_is, "exit 73",
       "writing the sound file failed: 'old.wav': No space left on device"},
      {"video_file_fills_the_disk", "--key-at=60 --video-file=old.mkv --video-size=16x16 --duration=60 ../a.mod",
       filled, "exit 73", "cannot write 'old.mkv'"},
      {"video_file_larger_than_the_free_space", "--video-file=old.mkv --duration=10 ../a.mod", as_it_is, "exit 73",
       "not enough space for 'old.mkv': it takes about 41 MB (an estimate), and 1 MB are free there"},
      {"sound_file_on_a_read_only_disk", "--wav=old.wav ../a.mod", read_only, "exit 73",
       "cannot create the sound file 'old.wav': Read-only file system"},
      {"video_file_on_a_read_only_disk", "--video-file=old.mkv ../a.mod", read_only, "exit 73",
       "cannot write 'old.mkv': Read-only file system"},
      {"trace_on_a_read_only_disk", "--trace-ports=t.txt ../a.mod", read_only, "exit 73",
       "cannot write the port trace 't.txt': Read-only file system"},
      {"screenshot_on_a_read_only_disk", "--screenshot=300:s.png ../a.mod", read_only, "exit 73",
       "cannot write 's.png': Read-only file system"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = in_small_disk(c.args, c.then);
    if (r.code == 99) GTEST_SKIP() << "no tmpfs of its own here (unshare -rm refused): " << r.err;
    EXPECT_NE(r.out.find(c.code), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("old files intact"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.out.find(".glimo-"), std::string::npos) << r.out;
    // Refused at once: the show never began (it would have printed its first line).
    if (c.then == read_only) {
      EXPECT_TRUE(testing_support::read_bytes(dir_.file("shown.txt")).empty()) << "the show ran";
    }
  }
}

// The free space a video file needs is estimated up to where the show ends: an --end far past
// it asks no more than the whole show.
TEST(VideoFileEstimate, CountsOnlyUpToTheShowsEnd) {
  constexpr std::int64_t kShowEnd = 405038000000;
  const auto size = [&](std::int64_t end_ns) {
    return host::estimated_size({"v.mkv", 640, 480, 0, end_ns}, kShowEnd);
  };
  EXPECT_EQ(size(100000 * std::int64_t(1000000000)), size(-1));
  EXPECT_LT(size(100 * std::int64_t(1000000000)), size(-1));
  EXPECT_GT(size(-1), 0);
  // A program of no known length: its --end is the length, and without one nothing is said.
  const std::int64_t end_ns = 100 * std::int64_t(1000000000);
  EXPECT_EQ(host::estimated_size({"v.mkv", 640, 480, 0, end_ns}, -1), size(end_ns));
  EXPECT_EQ(host::lacks_space({"/dev/shm/v.mkv", 4096, 2304, 0, -1}, -1), "");
  EXPECT_NE(host::lacks_space({"/dev/shm/v.mkv", 4096, 2304, 0, -1}, std::int64_t(1) << 62), "");
}

}  // namespace
