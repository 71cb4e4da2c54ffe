// The installed library as a user meets it: an install into an empty prefix, the example built
// out of the tree against it (with the CMake package, and with pkg-config), and its picture;
// its headers as a program includes them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

TEST_F(Installed, ExampleBuiltOutOfTreeAgainstTheInstallShowsItsPicture) {
  // What a program includes is there; the library's and the machine's insides are not.
  EXPECT_TRUE(fs::exists(prefix_ + "/include/glimo/add2/vgamax.h"));
  EXPECT_TRUE(fs::exists(prefix_ + "/include/glimo/app/session.h"));
  EXPECT_TRUE(fs::exists(prefix_ + "/include/glimo/version.h"));
  EXPECT_FALSE(fs::exists(prefix_ + "/include/glimo/add2/text_cell.h"));
  EXPECT_FALSE(fs::exists(prefix_ + "/include/glimo/pc/machine_state.h"));
  EXPECT_FALSE(fs::exists(prefix_ + "/include/glimo/host"));

  const char* launcher = std::getenv("CMAKE_CXX_COMPILER_LAUNCHER");
  const std::string build = In("build");
  ASSERT_EQ(Sh("cmake -S " GLIMO_SOURCE_DIR "/examples -B " + build + " -DCMAKE_PREFIX_PATH=" + prefix_ +
               " -DCMAKE_CXX_COMPILER=" GLIMO_CXX_COMPILER " '-DCMAKE_CXX_FLAGS=" GLIMO_EXAMPLE_FLAGS "'" + (launcher ? std::string(" -DCMAKE_CXX_COMPILER_LAUNCHER=") + launcher : "") +
               " >" + In("configure.log") + " 2>&1"),
            0);
  ASSERT_EQ(Sh("cmake --build " + build + " -j 4 >" + In("build.log") + " 2>&1"), 0) << In("build.log");
  ASSERT_EQ(Sh(build + "/hello --fast --video=none --screenshot=2:" + In("cmake.png") + " </dev/null >/dev/null 2>&1"), 0);
  ExpectHello(In("cmake.png"));

  // The same program with pkg-config.
  ASSERT_EQ(Sh(Cxx() + " " GLIMO_SOURCE_DIR "/examples/hello.cpp " + PkgConfig("--cflags --libs") + " -o " + In("hello-pc") + " >" +
               In("pc.log") + " 2>&1"),
            0)
      << Slurp(In("pc.log"));
  ASSERT_EQ(Sh(In("hello-pc") + " --fast --video=none --screenshot=2:" + In("pc.png") + " </dev/null >/dev/null 2>&1"), 0);
  ExpectHello(In("pc.png"));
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
