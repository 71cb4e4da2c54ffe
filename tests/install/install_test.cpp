// The installed library as a user meets it: an install into an empty prefix, the examples built
// out of the tree against it (with the CMake package, with pkg-config, with the compiler alone)
// and their pictures, in every install layout, with only the development files a program's
// build needs; what a missing one says; its headers as a program includes them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "show/show_model.h"

namespace {

namespace fs = std::filesystem;

int Sh(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("glimo-install-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    prefix_ = In("prefix");
    ASSERT_EQ(Sh("cmake --install " GLIMO_BUILD_DIR " --prefix " + prefix_ + " >" + In("install.log") + " 2>&1"), 0)
        << Slurp(In("install.log"));
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string In(const std::string& name) const { return (dir_ / name).string(); }
  // The compiler and flags of this build, with the example's sanitizer.
  static std::string Cxx() { return GLIMO_CXX_COMPILER " -std=c++20 " GLIMO_EXAMPLE_FLAGS; }
  std::string PkgConfig(const std::string& args) const {
    return "$(PKG_CONFIG_PATH=" + prefix_ + "/lib/pkgconfig pkg-config " + args + " glimo)";
  }
  fs::path dir_;
  std::string prefix_;
};

// hello's picture at 2 s: 'H' (row 2 C6h) of its first line in gold 46 (60, 47, 0 as set),
// unlit beside it; the star's centre in gold 40 (42, 31, 0); the ground black.
void ExpectHello(const std::string& png) {
  const auto image = show_model::read_png(png);
  ASSERT_TRUE(image) << png;
  ASSERT_EQ(image->width, 640);
  const show_model::Rgb gold46{243, 190, 0}, gold40{170, 125, 0}, black{0, 0, 0};
  EXPECT_EQ(image->at(9, 2 * 10), gold46);
  EXPECT_EQ(image->at(11, 2 * 10), black);
  EXPECT_EQ(image->at(230, 2 * 160), gold40);
  EXPECT_EQ(image->at(300, 2 * 230), black);
}

// The public headers as installed, by their names under include/glimo/ ("add2/vgamax.h").
std::vector<std::string> PublicHeaders(const std::string& prefix) {
  std::vector<std::string> headers;
  const fs::path root = fs::path(prefix) / "include/glimo";
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().extension() == ".h") headers.push_back(entry.path().lexically_relative(root).string());
  return headers;
}

// What a command writes on standard output, its last newline dropped.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A folder of pkg-config modules holding only what a program's build may need: libxmp's and
// libpng's (with zlib's, which libpng's names), less those `left_out`. SDL2's and libchafa's,
// installed on this machine, are not among them.
std::string VisibleModules(const fs::path& dir, const std::vector<std::string>& left_out = {}) {
  fs::create_directories(dir);
  for (const std::string module : {"libxmp", "libpng", "libpng16", "zlib"}) {
    if (std::find(left_out.begin(), left_out.end(), module) != left_out.end()) continue;
    const std::string path = Output("pkg-config --path " + module);
    EXPECT_FALSE(path.empty()) << module;
    if (!path.empty()) fs::create_symlink(path, dir / (module + ".pc"));
  }
  return dir.string();
}

// The CMake options that keep SDL2's own package out of reach, with the compiler and the
// sanitizer of this build.
std::string ExampleCMakeOptions() {
  const char* launcher = std::getenv("CMAKE_CXX_COMPILER_LAUNCHER");
  return " -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_CXX_COMPILER=" GLIMO_CXX_COMPILER " '-DCMAKE_CXX_FLAGS=" GLIMO_EXAMPLE_FLAGS "'" +
         (launcher ? std::string(" -DCMAKE_CXX_COMPILER_LAUNCHER=") + launcher : "");
}

// What the host loads at run time leaves no trace on a program's compile line.
void ExpectNoRunTimeLibraries(const std::string& flags) {
  for (const char* word : {"SDL2", "chafa", "glib", "_REENTRANT", "libav"}) EXPECT_EQ(flags.find(word), std::string::npos) << word << " in " << flags;
}

// An install layout: the libdir a build was configured with, and whether the install is staged
// under a DESTDIR (its prefix then inside the staging folder).
struct Layout {
  const char* name;
  const char* libdir;
  bool staged;
};
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class Layouts : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("glimo-layout-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string In(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// A build of its own configured with another libdir, kept between runs under the build's
// install-layouts/NAME (the tests that use these run one at a time). Its configured prefix,
// CONFIGURED_PREFIX, is never installed into: what its programs find, they find from their own
// place.
const std::string kConfiguredPrefix = "/configured-prefix";
::testing::AssertionResult LayoutTree(const std::string& name, const std::string& libdir, const std::string& log) {
  const std::string tree = GLIMO_BUILD_DIR "/install-layouts/" + name;
  if (Sh("cmake -S " GLIMO_SOURCE_DIR " -B " + tree + " " GLIMO_LAYOUT_OPTIONS " -DCMAKE_INSTALL_LIBDIR=" + libdir +
         " -DCMAKE_INSTALL_PREFIX=" + tree + kConfiguredPrefix + " >" + log + " 2>&1 && cmake --build " + tree +
         " -j 4 --target glimo_package_files >>" + log + " 2>&1") != 0)
    return ::testing::AssertionFailure() << Slurp(log);
  if (fs::exists(tree + kConfiguredPrefix)) return ::testing::AssertionFailure() << tree + kConfiguredPrefix << " is there";
  return ::testing::AssertionSuccess();
}

TEST_P(Layouts, ExamplesBuildWithTheCMakePackageAndPkgConfigFromOnlyTheirDevelopmentFiles) {
  const Layout layout = GetParam();
  // This build installs with lib; another libdir takes a build of its own.
  std::string tree = GLIMO_BUILD_DIR;
  if (std::string(layout.libdir) != "lib") {
    tree = GLIMO_BUILD_DIR "/install-layouts/" + std::string(layout.name);
    ASSERT_TRUE(LayoutTree(layout.name, layout.libdir, In("tree.log")));
  }
  std::string root = In("prefix");
  std::string install = "cmake --install " + tree + " --prefix " + root;
  if (layout.staged) {
    root = In("stage") + "/opt/glimo";
    install = "DESTDIR=" + In("stage") + " cmake --install " + tree + " --prefix /opt/glimo";
  }
  ASSERT_EQ(Sh(install + " >" + In("install.log") + " 2>&1"), 0) << Slurp(In("install.log"));
  const std::string libdir = root + "/" + layout.libdir;
  ASSERT_TRUE(fs::exists(libdir + "/libglimo_pc.a"));
  ASSERT_TRUE(fs::exists(libdir + "/pkgconfig/glimo.pc"));
  ASSERT_TRUE(fs::exists(libdir + "/cmake/glimo/glimoConfig.cmake"));
  // What a program includes is there; the library's and the machine's insides are not.
  EXPECT_TRUE(fs::exists(root + "/include/glimo/add2/vgamax.h"));
  EXPECT_TRUE(fs::exists(root + "/include/glimo/app/session.h"));
  EXPECT_TRUE(fs::exists(root + "/include/glimo/version.h"));
  EXPECT_FALSE(fs::exists(root + "/include/glimo/add2/text_cell.h"));
  EXPECT_FALSE(fs::exists(root + "/include/glimo/pc/machine_state.h"));
  EXPECT_FALSE(fs::exists(root + "/include/glimo/host"));

  const std::string visible = "PKG_CONFIG_LIBDIR=" + VisibleModules(dir_ / "modules") + " ";
  const std::string build = In("build");
  // CMake on Debian looks into a prefix's lib64 only when sent there.
  const std::string where = std::string(layout.libdir) == "lib64" ? " -Dglimo_DIR=" + libdir + "/cmake/glimo" : " -DCMAKE_PREFIX_PATH=" + root;
  ASSERT_EQ(Sh(visible + "cmake -S " GLIMO_SOURCE_DIR "/examples -B " + build + where + ExampleCMakeOptions() + " >" + In("configure.log") + " 2>&1"),
            0)
      << Slurp(In("configure.log"));
  ExpectNoRunTimeLibraries(Slurp(build + "/CMakeFiles/hello.dir/flags.make"));
  ASSERT_EQ(Sh("cmake --build " + build + " -j 4 >" + In("build.log") + " 2>&1"), 0) << Slurp(In("build.log"));
  ASSERT_EQ(Sh(build + "/hello --fast --video=none --screenshot=2:" + In("cmake.png") + " </dev/null >/dev/null 2>&1"), 0);
  ExpectHello(In("cmake.png"));

  const std::string pkg_config = visible + "PKG_CONFIG_PATH=" + libdir + "/pkgconfig pkg-config ";
  const std::string flags = Output(pkg_config + "--cflags --libs glimo");
  ASSERT_NE(flags.find("-lglimo_pc"), std::string::npos) << flags;
  ExpectNoRunTimeLibraries(flags);
  ASSERT_EQ(Sh(GLIMO_CXX_COMPILER " -std=c++20 " GLIMO_EXAMPLE_FLAGS " " GLIMO_SOURCE_DIR "/examples/hello.cpp " + flags + " -o " + In("hello-pc") +
               " >" + In("pc.log") + " 2>&1"),
            0)
      << Slurp(In("pc.log"));
  ASSERT_EQ(Sh(In("hello-pc") + " --fast --video=none --screenshot=2:" + In("pc.png") + " </dev/null >/dev/null 2>&1"), 0);
  ExpectHello(In("pc.png"));
}

INSTANTIATE_TEST_SUITE_P(Install, Layouts,
                         ::testing::Values(Layout{"lib", "lib", false}, Layout{"lib64", "lib64", false},
                                           Layout{"multiarch", "lib/x86_64-linux-gnu", false}, Layout{"staged", "lib", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An install runs wherever its files are: a prefix moved after the install, or one still in
// its staging folder (DESTDIR). Its programs find the default tune, the gallery's palette and
// font and the video module from their own place (the build they come from has a configured
// prefix that is not there), and write what the build's own programs write.
class Relocated : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("glimo-relocated-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string In(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_P(Relocated, TheProgramsFindTheirFilesAndWriteWhatTheBuildsProgramsWrite) {
  const bool staged = GetParam();
  const std::string libdir = "lib/x86_64-linux-gnu";
  ASSERT_TRUE(LayoutTree("multiarch", libdir, In("tree.log")));
  const std::string tree = GLIMO_BUILD_DIR "/install-layouts/multiarch";
  std::string root;
  if (staged) {
    ASSERT_EQ(Sh("DESTDIR=" + In("stage") + " cmake --install " + tree + " --prefix /usr >" + In("install.log") + " 2>&1"), 0) << Slurp(In("install.log"));
    root = In("stage") + "/usr";
  } else {
    ASSERT_EQ(Sh("cmake --install " + tree + " --prefix " + In("first") + " >" + In("install.log") + " 2>&1"), 0) << Slurp(In("install.log"));
    fs::create_directories(In("moved"));
    fs::rename(In("first"), In("moved/prefix"));
    root = In("moved/prefix");
  }
  ASSERT_TRUE(fs::exists(root + "/" + libdir + "/glimo/glimo_video.so"));

  // The same commands from the install and from the build, each in an empty folder: the tune
  // played on the card (the menu's "h"), a picture, the sound and a short video file; the
  // gallery's picture of a page drawn with its own palette and font.
  const std::string show_args =
      " --fast --video=none --wav=show.wav --video-file=range.mkv --start=10 --duration=2 --screenshot=11:shot.png --key-at=15";
  const std::string gallery_args = " --fast --video=none --screenshot=5:gallery.png";
  for (const auto& [name, bin] : {std::pair<std::string, std::string>{"installed", root + "/bin"}, {"built", GLIMO_BUILD_DIR}}) {
    SCOPED_TRACE(name);
    const std::string run = In(name);
    fs::create_directories(run);
    const std::string log = In(name + ".log");
    ASSERT_EQ(Sh("cd " + run + " && printf h | SDL_AUDIODRIVER=dummy " + bin + "/glimo" + show_args + " >" + log + " 2>&1"), 0) << Slurp(log);
    ASSERT_EQ(Sh("cd " + run + " && SDL_AUDIODRIVER=dummy " + bin + "/glimo-gallery" + gallery_args + " </dev/null >>" + log + " 2>&1"), 0)
        << Slurp(log);
  }
  for (const char* file : {"show.wav", "range.mkv", "shot.png", "gallery.png"}) {
    SCOPED_TRACE(file);
    const std::string installed = Slurp(In(std::string("installed/") + file));
    EXPECT_GT(installed.size(), 1000u);
    EXPECT_TRUE(installed == Slurp(In(std::string("built/") + file)));
  }
}

INSTANTIATE_TEST_SUITE_P(Install, Relocated, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Staged" : "Moved"); });

// A program names its own data folders relative to its executable: installed as bin/probe
// beside share/probe/ (in glimo's prefix), it finds its file there before glimo's of the same
// name in share/glimo/.
TEST_F(Installed, AProgramFindsItsDataInItsOwnFoldersFirst) {
  Write(dir_ / "probe.cpp", R"(#include <fstream>
#include <string>

#include <glimo/app/session.h>
#include <glimo/pc/data_files.h>
#include <glimo/pc/dos.h>

namespace {

// 0: its own file; 4: another of the name; 3: none.
[[noreturn]] void probe(int, char**) {
  const std::string found = pc::find_data_file("sunset.pal", 300);
  std::string text;
  std::ifstream(found) >> text;
  pc::exit(text == "own" ? 0 : found.empty() ? 3 : 4);
}

constexpr const char* kDataDirs[] = {"../share/probe"};
constexpr app::Program kProbe{.name = "probe", .main = probe, .data_dirs = kDataDirs};

}  // namespace

int main(int argc, char** argv) { return app::run(argc, argv, kProbe); }
)");
  ASSERT_TRUE(fs::exists(prefix_ + "/share/glimo/sunset.pal"));
  Write(prefix_ + "/share/probe/sunset.pal", "own\n");
  const std::string probe = prefix_ + "/bin/probe";
  ASSERT_EQ(Sh(Cxx() + " " + In("probe.cpp") + " " + PkgConfig("--cflags --libs") + " -o " + probe + " >" + In("probe.log") + " 2>&1"), 0)
      << Slurp(In("probe.log"));
  EXPECT_EQ(Sh("cd / && " + probe + " --fast --video=none </dev/null"), 0);
  fs::remove(prefix_ + "/share/probe/sunset.pal");
  EXPECT_EQ(Sh("cd / && " + probe + " --fast --video=none </dev/null"), 4);
}

// The line of the guide that builds hello with the compiler alone, run as it stands against
// the install.
TEST_F(Installed, TheGuidesPlainCompilerLineBuildsHello) {
  const std::string guide = Slurp(GLIMO_SOURCE_DIR "/docs/library.md");
  std::smatch line;
  ASSERT_TRUE(std::regex_search(guide, line, std::regex(R"(\nc\+\+ -std=c\+\+20 hello\.cpp (-I\$HOME/glimo/include [^\n]*) -o hello\n)")));
  std::string args = line[1];
  for (std::size_t at; (at = args.find("$HOME/glimo")) != std::string::npos;) args.replace(at, 11, prefix_);
  ASSERT_EQ(Sh(Cxx() + " " GLIMO_SOURCE_DIR "/examples/hello.cpp " + args + " -o " + In("hello") + " >" + In("cxx.log") + " 2>&1"), 0)
      << args << "\n" << Slurp(In("cxx.log"));
  ASSERT_EQ(Sh(In("hello") + " --fast --video=none --screenshot=2:" + In("hello.png") + " </dev/null >/dev/null 2>&1"), 0);
  ExpectHello(In("hello.png"));
}

// Without a development file a program's build needs, the CMake package and pkg-config say
// which.
TEST_F(Installed, AMissingDependencyIsNamedByTheCMakePackageAndPkgConfig) {
  struct Missing {
    const char* what;
    std::vector<std::string> modules_left_out;
    const char* cmake_option;
  };
  for (const Missing& missing : {Missing{"libxmp", {"libxmp"}, ""},
                                 Missing{"libpng", {"libpng", "libpng16"}, " -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON"}}) {
    SCOPED_TRACE(missing.what);
    const std::string visible = "PKG_CONFIG_LIBDIR=" + VisibleModules(dir_ / ("modules-" + std::string(missing.what)), missing.modules_left_out) + " ";
    const std::string log = In(std::string("configure-") + missing.what + ".log");
    EXPECT_NE(Sh(visible + "cmake -S " GLIMO_SOURCE_DIR "/examples -B " + In(std::string("build-") + missing.what) + " -DCMAKE_PREFIX_PATH=" + prefix_ +
                 ExampleCMakeOptions() + missing.cmake_option + " >" + log + " 2>&1"),
              0);
    EXPECT_NE(Slurp(log).find(std::string("glimo needs ") + missing.what + "'s development files"), std::string::npos) << Slurp(log);
    const std::string said = Output(visible + "PKG_CONFIG_PATH=" + prefix_ + "/lib/pkgconfig pkg-config --cflags --libs glimo 2>&1");
    EXPECT_NE(said.find(missing.what), std::string::npos) << said;
  }
}

// A program whose folder has headers of the library's names, found first through -I., still
// gets the library's own wherever one library header includes another.
TEST_F(Installed, HeadersOfTheSameNamesInTheProgramsFolderAreNotTakenForTheLibrarys) {
  const fs::path project = dir_ / "project";
  for (const std::string& header : PublicHeaders(prefix_))
    Write(project / header, "#error \"the program's own " + header + " was taken for the library's\"\n");
  ASSERT_TRUE(fs::exists(project / "pc/bus.h"));
  ASSERT_TRUE(fs::exists(project / "modkit/modkit.h"));
  fs::copy_file(GLIMO_SOURCE_DIR "/examples/bounce.cpp", project / "bounce.cpp");
  fs::copy_file(GLIMO_SOURCE_DIR "/examples/hello.cpp", project / "hello.cpp");
  for (const char* example : {"hello", "bounce"}) {
    SCOPED_TRACE(example);
    const std::string log = In(std::string(example) + ".log");
    ASSERT_EQ(Sh("cd " + project.string() + " && " + Cxx() + " -I. -iquote . " + example + ".cpp " + PkgConfig("--cflags --libs") +
                 " -o " + example + " >" + log + " 2>&1"),
              0)
        << Slurp(log);
  }
  ASSERT_EQ(Sh((project / "hello").string() + " --fast --video=none --screenshot=2:" + In("hello.png") + " </dev/null >/dev/null 2>&1"), 0);
  ExpectHello(In("hello.png"));
}

// Each public header on its own, as the first thing a program includes, under the strictest
// warnings of both compilers; and the version header says this build's version.
TEST_F(Installed, EveryPublicHeaderCompilesAloneUnderPedanticWarningsWithGccAndClang) {
  const std::vector<std::string> headers = PublicHeaders(prefix_);
  ASSERT_GE(headers.size(), 16u);
  const fs::path sources = dir_ / "alone";
  std::string list;
  for (const std::string& header : headers) {
    std::string name = header;
    for (char& c : name) c = c == '/' || c == '.' ? '_' : c;
    std::string text = "#include <glimo/" + header + ">\n";
    if (header == "version.h")
      text += "#include <string_view>\nstatic_assert(GLIMO_VERSION == std::string_view(\"" GLIMO_PROJECT_VERSION "\"));\n"
              "static_assert(GLIMO_VERSION_MAJOR * 10000 + GLIMO_VERSION_MINOR * 100 + GLIMO_VERSION_PATCH == " +
              std::to_string(GLIMO_PROJECT_VERSION_MAJOR * 10000 + GLIMO_PROJECT_VERSION_MINOR * 100 + GLIMO_PROJECT_VERSION_PATCH) + ");\n";
    Write(sources / (name + ".cpp"), text);
    list += " " + name + ".cpp";
  }
  for (const char* compiler : {"g++", "clang++"}) {
    SCOPED_TRACE(compiler);
    const std::string log = In(std::string(compiler) + ".log");
    // Every file, even after one fails, so that the log names them all.
    ASSERT_EQ(Sh("cd " + sources.string() + " && status=0; for f in" + list + "; do " + compiler +
                 " -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I" + prefix_ + "/include $f || status=1; done >" + log +
                 " 2>&1; exit $status"),
              0)
        << Slurp(log);
  }
}

}  // namespace
