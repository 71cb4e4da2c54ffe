// The installed library as a user meets it: an install into an empty prefix, the example built
// out of the tree against it (with the CMake package, and with pkg-config), and its picture.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "show/show_model.h"

namespace {

namespace fs = std::filesystem;

int Sh(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("glimo-install-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string In(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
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

TEST_F(Installed, ExampleBuiltOutOfTreeAgainstTheInstallShowsItsPicture) {
  const std::string prefix = In("prefix");
  ASSERT_EQ(Sh("cmake --install " GLIMO_BUILD_DIR " --prefix " + prefix + " >" + In("install.log") + " 2>&1"), 0);
  // What a program includes is there; the library's and the machine's insides are not.
  EXPECT_TRUE(fs::exists(prefix + "/include/glimo/add2/vgamax.h"));
  EXPECT_TRUE(fs::exists(prefix + "/include/glimo/app/session.h"));
  EXPECT_FALSE(fs::exists(prefix + "/include/glimo/add2/text_cell.h"));
  EXPECT_FALSE(fs::exists(prefix + "/include/glimo/pc/machine_state.h"));
  EXPECT_FALSE(fs::exists(prefix + "/include/glimo/host"));

  const char* launcher = std::getenv("CMAKE_CXX_COMPILER_LAUNCHER");
  const std::string build = In("build");
  ASSERT_EQ(Sh("cmake -S " GLIMO_SOURCE_DIR "/examples -B " + build + " -DCMAKE_PREFIX_PATH=" + prefix +
               " -DCMAKE_CXX_COMPILER=" GLIMO_CXX_COMPILER " '-DCMAKE_CXX_FLAGS=" GLIMO_EXAMPLE_FLAGS "'" + (launcher ? std::string(" -DCMAKE_CXX_COMPILER_LAUNCHER=") + launcher : "") +
               " >" + In("configure.log") + " 2>&1"),
            0);
  ASSERT_EQ(Sh("cmake --build " + build + " -j 4 >" + In("build.log") + " 2>&1"), 0) << In("build.log");
  ASSERT_EQ(Sh(build + "/hello --fast --video=none --screenshot=2:" + In("cmake.png") + " </dev/null >/dev/null 2>&1"), 0);
  ExpectHello(In("cmake.png"));

  // The same program with pkg-config.
  ASSERT_EQ(Sh("PKG_CONFIG_PATH=" + prefix + "/lib/pkgconfig " GLIMO_CXX_COMPILER " -std=c++20 " GLIMO_EXAMPLE_FLAGS " " GLIMO_SOURCE_DIR
               "/examples/hello.cpp $(PKG_CONFIG_PATH=" + prefix + "/lib/pkgconfig pkg-config --cflags --libs glimo) -o " +
               In("hello-pc") + " >" + In("pc.log") + " 2>&1"),
            0);
  ASSERT_EQ(Sh(In("hello-pc") + " --fast --video=none --screenshot=2:" + In("pc.png") + " </dev/null >/dev/null 2>&1"), 0);
  ExpectHello(In("pc.png"));
}

}  // namespace
