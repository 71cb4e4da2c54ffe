// Palette transfer: the DAC loaded and read back through its ports, one entry set, and palette
// files of the right length, too short, too long and missing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "add2/vgamax.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

std::string temp_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = testing::TempDir() + "palette_test_" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr) << path;
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

TEST(SetPal, GetColorReturnsEveryByteCutToSixBits) {
  pc::load_program();
  VGAMax();
  std::array<std::uint8_t, 768> pal{};
  for (int i = 0; i < 768; ++i) pal[i] = std::uint8_t(i * 37 + (i >> 3));
  SetPal(pal.data());
  std::array<std::uint8_t, 768> back{};
  back.fill(0xEE);
  GetColor(back.data());
  for (int i = 0; i < 768; ++i) ASSERT_EQ(back[i], pal[i] & 0x3F) << "byte " << i;
  EXPECT_EQ(pc::adapter().dac(255, 2), pal[767] & 0x3F);
  // A full load wraps the write index back to entry 0.
  EXPECT_EQ(pc::inportb(0x3C8), 0);
}

TEST(SetColor, SetsOneEntryAndLeavesTheIndexAtTheNext) {
  pc::load_program();
  VGAMax();
  SetColor(0x107, 0x41, 2, 3);  // only the low byte of each argument reaches the port
  const auto& a = pc::adapter();
  EXPECT_EQ(a.dac(7, 0), 0x01);
  EXPECT_EQ(a.dac(7, 1), 2);
  EXPECT_EQ(a.dac(7, 2), 3);
  for (std::uint8_t v : {10, 20, 30}) pc::outportb(0x3C9, v);
  EXPECT_EQ(a.dac(8, 0), 10);
  EXPECT_EQ(a.dac(8, 2), 30);

  SetColor(255, 1, 1, 1);
  pc::outportb(0x3C9, 9);
  pc::outportb(0x3C9, 9);
  pc::outportb(0x3C9, 9);
  EXPECT_EQ(a.dac(0, 1), 9);
}

TEST(LoadPal, MissingFileReturnsMinus1AndLeavesTheBuffer) {
  std::array<std::int16_t, 768> p;
  p.fill(123);
  EXPECT_EQ(LoadPal((testing::TempDir() + "palette_test_no_such_file").c_str(), p.data()), -1);
  for (std::int16_t v : p) ASSERT_EQ(v, 123);
}

TEST(LoadPal, ReadsTheFirst768BytesAndMarksMissingOnesWithMinus1) {
  struct Case {
    const char* name;
    std::size_t size;
  };
  for (const Case c : {Case{"short", 10}, Case{"exact", 768}, Case{"long", 1000}}) {
    std::vector<std::uint8_t> bytes(c.size);
    for (std::size_t k = 0; k < c.size; ++k) bytes[k] = std::uint8_t(k * 5 + 200);  // above 127 too
    std::array<std::int16_t, 768> p;
    p.fill(123);
    EXPECT_EQ(LoadPal(temp_file(c.name, bytes).c_str(), p.data()), 0) << c.name;
    for (std::size_t k = 0; k < 768; ++k)
      ASSERT_EQ(p[k], k < c.size ? std::int16_t(bytes[k]) : -1) << c.name << " byte " << k;
  }
}

}  // namespace
