// The Debian packages of dist/ as a user gets them: unpacked anywhere, the programs make what the
// build tree's programs make; what a window run loads is covered by the package's dependencies;
// and in a minimal Debian root the packages install with apt, the show runs (in virtual time and
// in a window) and an example builds against the library's package.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "show/show_model.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuild = GLIMO_BUILD_DIR;
const std::string kDist = GLIMO_SOURCE_DIR "/dist";
const std::string kProgramDeb = kDist + "/glimo_" GLIMO_VERSION "_amd64.deb";
const std::string kDevDeb = kDist + "/libglimo-dev_" GLIMO_VERSION "_amd64.deb";

int Sh(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kProgramDeb) && fs::exists(kDevDeb)) << "no packages in " << kDist << ": make package";
    std::string name = (fs::temp_directory_path() / "glimo-package-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
  }
  // The scratch folder goes only once nothing is mounted in it any more: what is bound there
  // (the machine's /dev) must not go with it.
  void TearDown() override {
    bool mounted = false;
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) {
      Sh("umount -l " + *it + " 2>/dev/null");
      mounted = mounted || Sh("mountpoint -q " + *it) == 0;
    }
    if (mounted) {
      ADD_FAILURE() << "left in place, still mounted: " << dir_;
    } else if (!dir_.empty()) {
      fs::remove_all(dir_);
    }
  }
  std::string In(const std::string& name) const { return (dir_ / name).string(); }
  // A fresh, empty folder to run a program in.
  std::string Folder(const std::string& name) const {
    fs::create_directories(dir_ / name);
    return In(name);
  }
  fs::path dir_;
  std::vector<std::string> mounts_;
};

// One run, with the same arguments for the build tree's program and the unpacked one; each in an
// empty folder, so the default tune and the gallery's data are found from the program alone.
struct PackagedRun {
  const char* name;
  const char* program;
  const char* input;  // the device menu's key, or ""
  const char* arguments;
  std::vector<const char*> outputs;
};

const PackagedRun kRuns[] = {
    {"show", "glimo", "a", "--fast --video=none --wav=out.wav --screenshot=10:out.png --key-at=15", {"out.wav", "out.png"}},
    {"video", "glimo", "a", "--fast --video=none --video-file=out.mkv --start=10 --duration=2", {"out.mkv"}},
    {"gallery", "glimo-gallery", "", "--fast --video=none --screenshot=5:out.png --key-at=6", {"out.png"}},
};

TEST_F(Scratch, UnpackedProgramsMakeWhatTheBuildTreeMakes) {
  const std::string root = In("unpacked");
  ASSERT_EQ(Sh("dpkg -x " + kProgramDeb + " " + root), 0);
  for (const PackagedRun& run : kRuns) {
    SCOPED_TRACE(run.name);
    const std::string built = Folder(std::string(run.name) + "-built"), unpacked = Folder(std::string(run.name) + "-unpacked");
    auto command = [&](const std::string& program, const std::string& folder) {
      return "cd " + folder + " && printf '" + run.input + "' | SDL_AUDIODRIVER=dummy " + program + " " + run.arguments +
             " >run.out 2>run.err";
    };
    ASSERT_EQ(Sh(command(kBuild + "/" + run.program, built)), 0) << Slurp(built + "/run.err");
    EXPECT_EQ(Sh(command(root + "/usr/games/" + run.program, unpacked)), 0) << Slurp(unpacked + "/run.err");
    for (const char* output : run.outputs) {
      const std::string want = Slurp(built + "/" + output), got = Slurp(unpacked + "/" + output);
      EXPECT_FALSE(want.empty()) << output;
      EXPECT_TRUE(got == want) << output << " of the unpacked program differs from the build tree's (" << got.size()
                               << " bytes against " << want.size() << ")";
    }
  }
}

// The package of a shared object, "" when none has it. dpkg knows a merged /usr's files by the
// name they were packaged under, so both spellings are asked.
std::string PackageOf(const std::string& path) {
  std::vector<std::string> names = {path, fs::weakly_canonical(path).string()};
  for (std::string name : std::vector<std::string>(names)) {
    if (name.rfind("/usr/", 0) == 0) names.push_back(name.substr(4));
    else names.push_back("/usr" + name);
  }
  for (const std::string& name : names) {
    const std::string out = Output("dpkg -S '" + name + "' 2>/dev/null");
    const std::size_t colon = out.find(':');
    if (!out.empty() && colon != std::string::npos) return out.substr(0, colon);
  }
  return "";
}

TEST_F(Scratch, DependenciesCoverTheLibrariesAWindowRunLoads) {
  const std::string root = In("unpacked");
  ASSERT_EQ(Sh("dpkg -x " + kProgramDeb + " " + root), 0);
  // The dynamic loader names every object it starts in the program (not in the X server); the
  // server has GLX, as a desktop's has.
  const std::string log = In("ld");
  ASSERT_EQ(Sh("cd " + Folder("run") + " && cp " + root + "/usr/share/glimo/Dorp.mod . && xvfb-run -a -s '-nolisten tcp' " +
               "env LD_DEBUG=files LD_DEBUG_OUTPUT=" + log + " " + root +
               "/usr/games/glimo --video=window --key-at=2 Dorp.mod </dev/null >run.out 2>run.err"),
            0)
      << Slurp(In("run/run.err"));
  std::set<std::string> loaded;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().filename().string().rfind("ld.", 0) != 0) continue;
    std::istringstream in(Slurp(entry.path().string()));
    for (std::string line; std::getline(in, line);) {
      const std::size_t at = line.find("calling init: ");
      if (at != std::string::npos) loaded.insert(line.substr(at + 14));
    }
  }
  ASSERT_FALSE(loaded.empty()) << "the loader's log names nothing";

  // What apt brings with the package: its dependencies and recommendations, and theirs.
  std::string wanted;
  for (const char* field : {"Depends", "Recommends"}) wanted += Output("dpkg-deb -f " + kProgramDeb + " " + field) + ",";
  std::string names;
  for (std::size_t start = 0; start < wanted.size();) {
    std::size_t end = wanted.find_first_of(",|", start);
    if (end == std::string::npos) end = wanted.size();
    const auto words = Words(wanted.substr(start, end - start));
    if (!words.empty()) names += " " + words[0];
    start = end + 1;
  }
  std::set<std::string> covered;
  for (const std::string& word : Words(Output("apt-cache depends --recurse --installed --no-suggests --no-conflicts "
                                              "--no-breaks --no-replaces --no-enhances" + names + " 2>/dev/null"))) {
    std::string name = word;
    if (name.front() == '<') name = name.substr(1, name.size() - 2);
    covered.insert(name.substr(0, name.find(':')));
  }
  std::string missing;
  bool seen_sdl = false;
  for (const std::string& object : loaded) {
    if (object.rfind(root, 0) == 0) continue;  // the package's own
    const std::string package = PackageOf(object);
    seen_sdl = seen_sdl || package == "libsdl2-2.0-0";
    if (package.empty() || !covered.count(package)) missing += "\n  " + object + " (" + (package.empty() ? "no package" : package) + ")";
  }
  EXPECT_TRUE(seen_sdl) << "the window run loaded no SDL2";
  EXPECT_EQ(missing, "") << "loaded by a window run, yet in no dependency of the package:";
}

// The Debian root, made once (tests/packaging/debian_root.sh) and copied for each run, with apt's
// downloads kept beside it for the next.
TEST_F(Scratch, InAMinimalDebianRootThePackagesInstallRunAndBuildAnExample) {
  const char* env = std::getenv("GLIMO_DEBIAN_ROOT");
  const std::string cache = env && *env ? env : std::string(std::getenv("HOME")) + "/.cache/glimo/debian-root";
  if (::geteuid() != 0) GTEST_SKIP() << "not root: the Debian root needs root to be made, mounted and entered (chroot)";
  const int made = Sh(GLIMO_SOURCE_DIR "/tests/packaging/debian_root.sh " + cache + " >/dev/null 2>" + In("root.err"));
  if (made == 77) GTEST_SKIP() << "no Debian root: " << Slurp(In("root.err"));
  ASSERT_EQ(made, 0) << "the Debian root could not be made: " << Slurp(In("root.err"));
  const std::string root = In("root");
  ASSERT_EQ(Sh("cp -a " + cache + " " + root), 0);
  const std::string archives = cache + ".apt-archives";
  fs::create_directories(archives + "/partial");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"/proc", "/proc"}, {"/dev", "/dev"},
                                 {archives, "/var/cache/apt/archives"}}) {
    ASSERT_EQ(Sh("mount --bind " + from + " " + root + to), 0) << to;
    mounts_.push_back(root + to);
  }
  ASSERT_EQ(Sh("cp -L /etc/resolv.conf " + root + "/etc/resolv.conf && cp " + kProgramDeb + " " + kDevDeb + " " + root + "/tmp/"), 0);
  auto in_root = [&](const std::string& command, const std::string& log) {
    return Sh("chroot " + root + " /usr/bin/env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/games:/usr/sbin:/sbin "
              "DEBIAN_FRONTEND=noninteractive sh -c '" + command + "' >" + In(log) + " 2>&1");
  };
  // The program's package alone first (and an X server), so that what the library's package
  // brings (SDL2's headers, and so SDL2) cannot stand in for a missing dependency.
  ASSERT_EQ(in_root("apt-get update -qq && apt-get install -y -qq /tmp/glimo_" GLIMO_VERSION "_amd64.deb xvfb xauth", "apt.log"), 0)
      << Slurp(In("apt.log"));

  // The show in virtual time from the default tune: the build tree's picture.
  const std::string built = Folder("built");
  ASSERT_EQ(Sh("cd " + built + " && printf a | " + kBuild + "/glimo --fast --video=none --screenshot=10:out.png --key-at=12 >/dev/null 2>&1"), 0);
  EXPECT_EQ(in_root("cd /tmp && printf a | glimo --fast --video=none --screenshot=10:/tmp/out.png --key-at=12", "fast.log"), 0)
      << Slurp(In("fast.log"));
  EXPECT_TRUE(Slurp(root + "/tmp/out.png") == Slurp(built + "/out.png")) << "the installed show's picture differs";

  // A live window on an X server there, with SDL2 as the package brought it.
  EXPECT_EQ(in_root("cd /tmp && SDL_AUDIODRIVER=dummy xvfb-run -a glimo --video=window --key-at=2 /usr/share/glimo/Dorp.mod", "window.log"), 0)
      << Slurp(In("window.log"));
  EXPECT_EQ(Slurp(In("window.log")).find("without a window"), std::string::npos) << Slurp(In("window.log"));

  // The example against the library's package, with its CMake package and with pkg-config.
  ASSERT_EQ(in_root("apt-get install -y -qq /tmp/libglimo-dev_" GLIMO_VERSION "_amd64.deb cmake g++", "apt-dev.log"), 0)
      << Slurp(In("apt-dev.log"));
  EXPECT_EQ(in_root("cp -r /usr/share/doc/libglimo-dev/examples /tmp/ex && cmake -S /tmp/ex -B /tmp/ex/build >/dev/null && "
                    "cmake --build /tmp/ex/build -j 4 && cd /tmp && /tmp/ex/build/hello --fast --video=none --screenshot=2:/tmp/hello.png",
                    "example.log"),
            0)
      << Slurp(In("example.log"));
  EXPECT_EQ(in_root("g++ -std=c++20 /tmp/ex/hello.cpp $(pkg-config --cflags --libs glimo) -o /tmp/hello-pc && cd /tmp && "
                    "/tmp/hello-pc --fast --video=none --screenshot=2:/tmp/hello-pc.png",
                    "pkg-config.log"),
            0)
      << Slurp(In("pkg-config.log"));
  for (const char* picture : {"hello.png", "hello-pc.png"}) {
    const auto image = show_model::read_png(root + "/tmp/" + picture);
    ASSERT_TRUE(image) << picture;
    EXPECT_EQ(image->width, 640) << picture;
    // The first line's 'H' in gold, the ground black.
    EXPECT_EQ(image->at(9, 2 * 10), (show_model::Rgb{243, 190, 0})) << picture;
    EXPECT_EQ(image->at(300, 2 * 230), (show_model::Rgb{0, 0, 0})) << picture;
  }
}

}  // namespace
