// Finding the default tune: here, in the program's own folders, beside the program, and within
// a name length.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/files/paths.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_bytes;
using testing_support::ScratchDir;

class DataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override { fs::current_path(cwd_); }

  ScratchDir dir_;
  fs::path cwd_;
  const std::string built = std::string(GLIMO_BUILD_DIR) + "/Dorp.mod";
};

TEST_F(DataFile, FoundBesideTheProgramWithinTheLengthGiven) {
  // The test program lives in the build directory, beside the tune.
  const std::string found = host::find_data_file("Dorp.mod", 300);
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(fs::equivalent(found, built));
  // Too long a path for the limit: a descriptor's name that reads the same file.
  const std::string short_name = host::find_data_file("Dorp.mod", 20);
  ASSERT_FALSE(short_name.empty());
  EXPECT_LE(short_name.size(), 20u);
  EXPECT_EQ(read_bytes(short_name), read_bytes(built));
}

TEST_F(DataFile, CurrentDirectoryFirstAndNothingWhenNowhere) {
  fs::copy_file(built, "Dorp.mod");
  EXPECT_EQ(host::find_data_file("Dorp.mod", 40), "Dorp.mod");
  EXPECT_EQ(host::find_data_file("Nowhere.mod", 40), "");
}

// A program's own data folders, relative to its executable's folder or absolute, are searched
// in their order before glimo's (here the tune beside the program).
TEST_F(DataFile, TheProgramsOwnFoldersComeFirstInTheirOrder) {
  const fs::path relative = dir_.path() / "relative", absolute = dir_.path() / "absolute";
  fs::create_directories(relative);
  fs::create_directories(absolute);
  std::ofstream(relative / "Dorp.mod") << "relative";
  std::ofstream(absolute / "Dorp.mod") << "absolute";
  const std::string from_program = fs::relative(relative, GLIMO_BUILD_DIR).string();
  ASSERT_EQ(from_program.substr(0, 3), "../");
  const auto bytes = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
  struct Case {
    std::vector<std::string> own;
    std::vector<std::uint8_t> found;
  };
  for (const Case& c : {Case{{from_program, absolute.string()}, bytes("relative")}, Case{{"nowhere", absolute.string()}, bytes("absolute")},
                        Case{{"nowhere"}, read_bytes(built)}}) {
    SCOPED_TRACE(c.own.front());
    const std::string found = host::find_data_file("Dorp.mod", 300, c.own);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(read_bytes(found), c.found);
  }
}

}  // namespace
