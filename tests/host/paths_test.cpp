// Finding the default tune: here, beside the program, and within a name length.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
