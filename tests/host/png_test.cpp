// Screenshots: a composed frame of known memory and palette written as PNG and read back with
// libpng, and the failures that must be reported as such.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/png.h"
#include "pc/vga.h"

namespace {

struct Image {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<std::vector<png_byte>> rows;
  // Red, green, blue of the dot at (x, y).
  std::uint32_t at(int x, int y) const {
    const png_byte* d = rows[y].data() + x * 3;
    return std::uint32_t(d[0]) << 16 | std::uint32_t(d[1]) << 8 | d[2];
  }
};

Image read_png(const std::string& path) {
  Image img;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr) << path;
  if (!f) return img;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng could not read " << path;
  } else {
    png_init_io(png, f);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_get_IHDR(png, info, &img.width, &img.height, &img.bit_depth, &img.colour_type, nullptr, nullptr,
                 nullptr);
    png_bytepp rows = png_get_rows(png, info);
    for (png_uint_32 y = 0; y < img.height; ++y) img.rows.emplace_back(rows[y], rows[y] + img.width * 3);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return img;
}

// A composed frame (320 x 480, 0xRRGGBB) with four coloured pixels.
std::vector<std::uint32_t> known_frame() {
  std::vector<std::uint32_t> frame(pc::vga::kWidth * pc::vga::kHeight);
  frame[0] = 0xFF0000;
  frame[1] = 0x00FF00;
  frame[100 * pc::vga::kWidth + 319] = 0x000082;
  frame[479 * pc::vga::kWidth + 160] = 0x4182C3;
  return frame;
}

TEST(Png, FrameIsWrittenAt640x480WithEachPixelTwoDotsWide) {
  const std::string path = testing::TempDir() + "png_test_frame.png";
  std::string error;
  ASSERT_TRUE(host::write_png(path, known_frame().data(), error)) << error;
  const Image img = read_png(path);
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  EXPECT_EQ(img.bit_depth, 8);
  EXPECT_EQ(img.colour_type, PNG_COLOR_TYPE_RGB);
  const struct {
    int x, y;
    std::uint32_t rgb;
  } dots[] = {
      {0, 0, 0xFF0000},   {1, 0, 0xFF0000},   {2, 0, 0x00FF00},   {3, 0, 0x00FF00},   {4, 0, 0x000000},
      {0, 1, 0x000000},   {637, 100, 0x000000}, {638, 100, 0x000082}, {639, 100, 0x000082},
      {320, 479, 0x4182C3}, {321, 479, 0x4182C3}, {322, 479, 0x000000},
  };
  for (const auto& d : dots) EXPECT_EQ(img.at(d.x, d.y), d.rgb) << d.x << ", " << d.y;
  std::filesystem::remove(path);
}

TEST(Png, NumberedSnapshotTakesTheFirstFreeNumber) {
  const std::filesystem::path dir = testing::TempDir() + "png_test_numbered";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "glimo-0002.png") << "not ours";
  std::string path, error;
  const auto frame = known_frame();
  for (const char* expected : {"glimo-0001.png", "glimo-0003.png"}) {
    ASSERT_TRUE(host::write_numbered_png(dir.string(), frame.data(), path, error)) << error;
    EXPECT_EQ(path, (dir / expected).string());
    EXPECT_EQ(read_png(path).width, 640u);
  }
  std::ifstream kept(dir / "glimo-0002.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not ours");
  std::filesystem::remove_all(dir);
}

TEST(Png, UnwritableFileIsReportedWithItsName) {
  const std::vector<std::uint32_t> frame(pc::vga::kWidth * pc::vga::kHeight);
  const std::string missing_dir = testing::TempDir() + "png_test_no_such_dir/shot.png";
  std::string error;
  EXPECT_FALSE(host::write_png(missing_dir, frame.data(), error));
  EXPECT_NE(error.find(missing_dir), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(missing_dir));

  // Opening works, writing does not.
  if (std::filesystem::exists("/dev/full")) {
    error.clear();
    EXPECT_FALSE(host::write_png("/dev/full", frame.data(), error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
  }
}

}  // namespace
