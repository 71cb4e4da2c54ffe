// The user's guide as the repository holds it: docs/library.md and its pictures in docs/gallery/
// are what `make gallery` makes from the gallery of this build, picture for picture and byte for
// byte, and every caption fits the header of the page it is drawn on.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gallery/pages.h"
#include "show/show_model.h"

namespace {

namespace fs = std::filesystem;

// A command's standard output, and whether it exited 0.
bool Command(const std::string& command, std::string& out) {
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return false;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = ::pclose(p);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string TextOf(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Lines as words of a command line.
std::string Words(std::string lines) {
  for (char& c : lines)
    if (c == '\n') c = ' ';
  return lines;
}

class Guide : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("glimo-guide-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "gallery");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Guide, CommittedPicturesAndTextAreWhatMakeGalleryMakes) {
  const fs::path source = GLIMO_SOURCE_DIR;
  // What `make gallery` runs, into a folder of the test's own.
  std::string shots;
  ASSERT_TRUE(Command(std::string(GLIMO_MAKE_DOC) + " shots " + (dir_ / "gallery").string(), shots));
  std::string ignored;
  ASSERT_TRUE(Command(std::string("SDL_AUDIODRIVER=dummy " GLIMO_GALLERY " --fast --video=none ") + Words(shots) + " </dev/null 2>&1",
                  ignored))
      << ignored;
  std::string headers;
  for (const char* h : {"add2/vgamax.h", "add2/text.h", "add2/shapes.h", "add2/vector.h"}) headers += " " + (source / h).string();
  ASSERT_TRUE(Command(std::string(GLIMO_MAKE_DOC) + " doc " + (source / "gallery/library.md.in").string() + " " +
                      (dir_ / "library.md").string() + " gallery" + headers,
                  ignored))
      << ignored;
  EXPECT_TRUE(TextOf(dir_ / "library.md") == TextOf(source / "docs/library.md"))
      << "docs/library.md is not what make gallery writes: run make gallery";

  // Every picture the gallery made, and no other, is in docs/gallery with the same pixels.
  std::set<std::string> made, committed;
  for (const auto& e : fs::directory_iterator(dir_ / "gallery")) made.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(source / "docs/gallery")) committed.insert(e.path().filename().string());
  EXPECT_EQ(made.size(), std::size_t(kPageCount));
  EXPECT_EQ(committed, made);
  for (const std::string& name : made) {
    SCOPED_TRACE(name);
    const auto drawn = show_model::read_png((dir_ / "gallery" / name).string());
    const auto kept = show_model::read_png((source / "docs/gallery" / name).string());
    ASSERT_TRUE(drawn && kept);
    EXPECT_EQ(kept->width, drawn->width);
    EXPECT_EQ(kept->height, drawn->height);
    EXPECT_TRUE(kept->rgb == drawn->rgb) << "docs/gallery/" << name << " is not what the gallery draws: run make gallery";
  }
  // The guide links every picture.
  const std::string guide = TextOf(source / "docs/library.md");
  for (const std::string& name : made) EXPECT_NE(guide.find("](gallery/" + name + ")"), std::string::npos) << name;
}

// A caption longer than the header is cut at the screen's edge.
TEST(GuideCaptions, FitTheHeader) {
  for (int k = 0; k < kPageCount; ++k) EXPECT_LE(std::strlen(kPages[k].call), 40u) << kPages[k].call;
}

}  // namespace
