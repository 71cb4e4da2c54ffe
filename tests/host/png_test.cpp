// Screenshots: a composed frame of known pixels and palette written as PNG and read back with
// libpng (8-bit indexed, or RGB when the picture would need 257 colours), and the failures that
// must be reported as such.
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

#include "host/files/png.h"
#include "pc/console.h"
#include "pc/vga.h"

namespace {

// Writes frames through the PNG writers, reads the files back with libpng and compares single dots
// with the colours put in. The known frame supplies distinct palette entries and a few marked
// pixels, the reader copies the file into an Image, and the Image turns either an indexed or an
// RGB dot into one 0xRRGGBB number, so the tests compare colours the same way for both formats.
// The files go to the test temp directory and are removed at the end of a test that gets that far.
// The last test covers the writer's failures instead.
struct Image {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_color> palette;
  // Red, green, blue of the dot at (x, y).
  std::uint32_t at(int x, int y) const {
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
      const png_byte i = rows[std::size_t(y)][std::size_t(x)];
      // A colour uses only the low 24 bits, so this value equals none of them and the comparison
      // fails, where indexing would read past the palette.
      if (i >= palette.size()) return 0xFFFFFFFF;  // no such entry
      const png_color& c = palette[i];
      return std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue;
    }
    // RGB rows hold three bytes a dot: dot 5 starts at byte 15.
    const png_byte* d = rows[std::size_t(y)].data() + x * 3;
    return std::uint32_t(d[0]) << 16 | std::uint32_t(d[1]) << 8 | d[2];
  }
};

Image read_png(const std::string& path) {
  Image img;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr) << path;
  // ASSERT_NE can't be used in a function that returns a value, so the check is followed by a
  // return of the empty image, whose width is 0.
  if (!f) return img;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handler given, libpng reports an error by jumping back here with a nonzero
  // value. Both branches then meet at the clean-up below.
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng could not read " << path;
  } else {
    png_init_io(png, f);
    // The identity transform leaves the data as stored. Expanding the palette or changing the
    // depth here would hide which format the writer chose.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_get_IHDR(png, info, &img.width, &img.height, &img.bit_depth, &img.colour_type, nullptr, nullptr,
                 nullptr);
    png_bytepp rows = png_get_rows(png, info);
    const png_uint_32 row_bytes = img.width * (img.colour_type == PNG_COLOR_TYPE_PALETTE ? 1 : 3);
    // The rows belong to libpng and go away with the read struct, so they are copied first: 640
    // bytes each for an indexed picture 640 wide, 1920 for RGB.
    for (png_uint_32 y = 0; y < img.height; ++y) img.rows.emplace_back(rows[y], rows[y] + row_bytes);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) == PNG_INFO_PLTE) img.palette.assign(palette, palette + entries);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return img;
}

// A composed frame with four coloured pixels, the display ending at line 470, and no entry of
// the palette black: the lines past the end need one made black.
std::unique_ptr<pc::vga::Frame> known_frame() {
  auto frame = std::make_unique<pc::vga::Frame>();
  frame->shown_lines = 470;
  frame->graphics = true;
  // Entry i is the grey i with the lowest bit of blue set: entry 0 is 0x000001 and entry 16 is
  // 0x101011. That keeps each entry apart from black and from the others, which the count of 257
  // colours relies on.
  for (std::size_t i = 0; i < 256; ++i) frame->palette[i] = 0x010101u * std::uint32_t(i) | 0x000001u;
  frame->palette[1] = 0xFF0000;
  frame->palette[2] = 0x00FF00;
  frame->palette[3] = 0x000082;
  frame->palette[4] = 0x4182C3;
  frame->pixels[0] = 1;
  frame->pixels[1] = 2;
  // The last pixel of row 100 and one in row 469, the last row shown, to catch mistakes at the
  // edges.
  frame->pixels[100 * pc::vga::kWidth + 319] = 3;
  frame->pixels[469 * pc::vga::kWidth + 160] = 4;
  return frame;
}

// Pixel x covers dots 2x and 2x + 1, while rows map one to one: pixel 160 of row 469 is dots 320
// and 321 there. Dot 322 beside them is entry 0, 0x000001, and row 470 is true black, so the two
// can't be confused.
TEST(Png, FrameIsWrittenAt640x480WithEachPixelTwoDotsWide) {
  const std::string path = testing::TempDir() + "png_test_frame.png";
  std::string error;
  ASSERT_TRUE(host::write_png(path, *known_frame(), error)) << error;
  const Image img = read_png(path);
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  EXPECT_EQ(img.bit_depth, 8);
  EXPECT_EQ(img.colour_type, PNG_COLOR_TYPE_PALETTE);
  const struct {
    int x, y;
    std::uint32_t rgb;
  } dots[] = {
      {0, 0, 0xFF0000},   {1, 0, 0xFF0000},     {2, 0, 0x00FF00},     {3, 0, 0x00FF00},     {4, 0, 0x000001},
      {0, 1, 0x000001},   {637, 100, 0x000001}, {638, 100, 0x000082}, {639, 100, 0x000082}, {320, 469, 0x4182C3},
      {321, 469, 0x4182C3}, {322, 469, 0x000001}, {320, 470, 0x000000}, {639, 479, 0x000000},
  };
  for (const auto& d : dots) EXPECT_EQ(img.at(d.x, d.y), d.rgb) << d.x << ", " << d.y;
  std::filesystem::remove(path);
}

// Every entry on the picture, none of them black, and black lines below: 257 colours.
TEST(Png, APictureOf257ColoursIsWrittenInRgb) {
  auto frame = known_frame();
  // Row 200 uses each of the 256 indices once. Black for the lines from 470 down makes one colour
  // more than an 8-bit index can tell apart.
  for (std::size_t i = 0; i < 256; ++i) frame->pixels[pc::vga::kWidth * 200 + i] = std::uint8_t(i);
  const std::string path = testing::TempDir() + "png_test_rgb.png";
  std::string error;
  ASSERT_TRUE(host::write_png(path, *frame, error)) << error;
  const Image img = read_png(path);
  EXPECT_EQ(img.colour_type, PNG_COLOR_TYPE_RGB);
  // Two dots share a pixel, so dots 6 and 7 both show entry 3, and 512 dots cover the 256 entries.
  for (int x = 0; x < 512; ++x) ASSERT_EQ(img.at(x, 200), frame->palette[std::size_t(x / 2)]) << x;
  EXPECT_EQ(img.at(0, 0), 0xFF0000u);
  EXPECT_EQ(img.at(5, 475), 0u);
  std::filesystem::remove(path);
}

// Numbered after the program's name.
TEST(Png, NumberedSnapshotTakesTheFirstFreeNumber) {
  pc::set_program_name("probe");
  const std::filesystem::path dir = testing::TempDir() + "png_test_numbered";
  // Files left by a run that stopped early would take up numbers and shift the names expected
  // below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "probe-0002.png") << "not ours";
  std::string path, error;
  const auto frame = known_frame();
  // The first call takes 0001; the second finds 0001 and 0002 in use and goes on to 0003.
  for (const char* expected : {"probe-0001.png", "probe-0003.png"}) {
    ASSERT_TRUE(host::write_numbered_png(dir.string(), *frame, path, error)) << error;
    EXPECT_EQ(path, (dir / expected).string());
    EXPECT_EQ(read_png(path).width, 640u);
  }
  std::ifstream kept(dir / "probe-0002.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not ours");
  std::filesystem::remove_all(dir);
}

// A missing directory makes the opening fail. The message has to contain the full path, and the
// writer must not create the directory to make it work.
TEST(Png, UnwritableFileIsReportedWithItsName) {
  const pc::vga::Frame frame;
  const std::string missing_dir = testing::TempDir() + "png_test_no_such_dir/shot.png";
  std::string error;
  EXPECT_FALSE(host::write_png(missing_dir, frame, error));
  EXPECT_NE(error.find(missing_dir), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(missing_dir));

  // Opening works, writing does not.
  if (std::filesystem::exists("/dev/full")) {
    // Linux's /dev/full refuses writes as a full disk would. With buffered output that can surface
    // as late as the flush or the close, so this also covers errors found at the end.
    error.clear();
    EXPECT_FALSE(host::write_png("/dev/full", frame, error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
  }
}

}  // namespace
