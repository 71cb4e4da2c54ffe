// Mode set-up and the register helpers, checked on a fresh machine against the registers they
// leave, the port accesses they make and, for the split screen, against the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "add2/vgamax.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/port_trace.h"
#include "pc/program.h"

namespace {

std::uint8_t crtc_read(std::uint8_t index) {
  pc::outportb(0x3D4, index);
  return pc::inportb(0x3D5);
}

void fresh_vgamax() {
  pc::load_program();
  VGAMax();
}

TEST(VGAMax, LeavesThe480LineUnchainedMode) {
  fresh_vgamax();
  const auto& a = pc::adapter();
  EXPECT_EQ(a.seq(0x04), 0x06);
  EXPECT_EQ(a.seq(0x00), 0x03);
  EXPECT_EQ(a.misc(), 0xE3);
  const std::pair<int, int> crtc[] = {{0x06, 0x0B}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0x8C},
                                      {0x12, 0xDF}, {0x13, 0x28}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x04},
                                      {0x17, 0xE3}, {0x18, 0xFF}, {0x0C, 0x00}, {0x0D, 0x00}};
  for (auto [index, value] : crtc) EXPECT_EQ(a.crtc(index), value) << "CRTC " << std::hex << index;
  EXPECT_EQ(a.vertical_display_end(), 479);
  EXPECT_EQ(a.line_compare(), 1023);
  // The graphics defaults of the base mode stay: write mode 0, replace, bit mask FFh.
  EXPECT_EQ(a.gc(0x05) & 0x0B, 0x00);
  EXPECT_EQ(a.gc(0x03), 0x00);
  EXPECT_EQ(a.gc(0x08), 0xFF);
  // Registers 00h-07h are protected again.
  pc::outport(0x3D4, 0x0006);
  EXPECT_EQ(a.crtc(0x06), 0x0B);
}

TEST(Line240, TogglesScanDoublingAlone) {
  fresh_vgamax();
  pc::outport(0x3D4, 0x5309);  // line compare bit 9 and a maximum scan line of 13h
  Line240();
  EXPECT_EQ(crtc_read(0x09), 0xD3);
  Line480();
  EXPECT_EQ(crtc_read(0x09), 0x53);
}

struct LineCompareCase {
  std::int16_t lc;
  std::uint8_t r18, r07, r09;
};

TEST(LineCompare, SpreadsTenBitsOverThreeRegisters) {
  const LineCompareCase cases[] = {
      {416, 0xA0, 0x3E, 0x80},                  // bit 8 set, bit 9 cleared
      {1023, 0xFF, 0x3E, 0xC0},                 // both set
      {0x200, 0x00, 0x2E, 0xC0},                // bit 9 alone
      {0x00FF, 0xFF, 0x2E, 0x80},               // neither
      {std::int16_t(0xFDA0), 0xA0, 0x3E, 0x80},  // bits 10-15 ignored: 416 again
  };
  for (const auto& c : cases) {
    fresh_vgamax();
    Line240();
    LineCompare(c.lc);
    EXPECT_EQ(crtc_read(0x18), c.r18) << c.lc;
    EXPECT_EQ(crtc_read(0x07), c.r07) << c.lc;
    EXPECT_EQ(crtc_read(0x09), c.r09) << c.lc;
  }
}

TEST(LineCompare, WithLine240PutsOffset0InTheBottom63Lines) {
  fresh_vgamax();
  Line240();
  LineCompare(416);
  StartOff(2560);
  auto& a = pc::adapter();
  for (int p = 0; p < 4; ++p) {
    a.set_plane(p, 0, 0x0F);         // row 0: white
    a.set_plane(p, 80 * 31, 0x0F);   // row 31: white
    a.set_plane(p, 80 * 32, 0x00);   // row 32 on top: black
  }
  auto frame = std::make_unique<pc::vga::Frame>();
  a.compose(*frame);
  std::vector<std::uint32_t> f(pc::vga::kWidth * pc::vga::kHeight);
  frame->to_rgb(f.data());
  auto at = [&](int line) { return f[line * pc::vga::kWidth]; };
  EXPECT_EQ(at(0), 0u);
  EXPECT_EQ(at(416), 0u);  // row 240
  EXPECT_EQ(at(417), 0xFFFFFFu);
  EXPECT_EQ(at(418), 0xFFFFFFu);
  EXPECT_NE(at(419), 0xFFFFFFu);  // row 1, black
  EXPECT_NE(at(478), 0xFFFFFFu);  // row 30
  EXPECT_EQ(at(479), 0xFFFFFFu);  // row 31, once
}

TEST(StartOff, WritesTheHighByteFirst) {
  fresh_vgamax();
  StartOff(0x1234);
  EXPECT_EQ(pc::adapter().display_start(), 0x1234);
  // The index is left at 0Dh: the low byte went last, so a frame latched between the two
  // writes sees the new high byte with the old low byte.
  EXPECT_EQ(pc::inportb(0x3D4), 0x0D);
  StartOff(0x5678);
  EXPECT_EQ(pc::adapter().display_start(), 0x5678);
}

TEST(MapMask, WritesTheLowByteAndMaskZeroWritesNothing) {
  fresh_vgamax();
  MapMask(0x0105);
  EXPECT_EQ(pc::adapter().seq(0x02), 0x05);
  MapMask(0);
  pc::pokeb(0xA000, 10, 0x77);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(pc::adapter().plane(p, 10), 0) << "plane " << p;
}

TEST(ReadMask, PicksThePlaneThatReadsReturn) {
  fresh_vgamax();
  for (int p = 0; p < 4; ++p) pc::adapter().set_plane(p, 5, std::uint8_t(0x10 + p));
  ReadMask(0x0102);
  EXPECT_EQ(pc::adapter().gc(0x04), 0x02);
  EXPECT_EQ(pc::peekb(0xA000, 5), 0x12);
}

struct ModifyCase {
  const char* what;
  void (*helper)(std::int16_t);
  std::int16_t arg;
  std::uint8_t index, before, after;
};

// Read-modify-write helpers of the graphics controller: which bits each one owns.
TEST(GraphicsHelpers, ChangeOnlyTheirField) {
  const ModifyCase cases[] = {
      {"WriteMode(1)", WriteMode, 1, 0x05, 0x4A, 0x49},
      {"WriteMode(0)", WriteMode, 0, 0x05, 0x4B, 0x48},
      {"WriteMode(5): unmasked", WriteMode, 5, 0x05, 0x40, 0x45},
      {"ReadMode(1)", ReadMode, 1, 0x05, 0x41, 0x49},
      {"ReadMode(0)", ReadMode, 0, 0x05, 0x4B, 0x43},
      {"Function(0)", Function, 0, 0x03, 0x1D, 0x05},
      {"Function(1)", Function, 1, 0x03, 0x05, 0x0D},
      {"Function(2)", Function, 2, 0x03, 0x0D, 0x15},
      {"Function(3)", Function, 3, 0x03, 0x00, 0x18},
      {"Function(4): the bit above the field", Function, 4, 0x03, 0x00, 0x20},
      {"Function(4) from XOR", Function, 4, 0x03, 0x1E, 0x26},
      {"DataRotate(3)", DataRotate, 3, 0x03, 0x1F, 0x1B},
      {"DataRotate(0) keeps AND", DataRotate, 0, 0x03, 0x0D, 0x08},
      {"BitMask", BitMask, 0x10F, 0x08, 0xFF, 0x0F},
      {"SetReset", SetReset, 0x0A, 0x00, 0x05, 0x0A},
      {"ESetReset", ESetReset, 0x03, 0x01, 0x0C, 0x03},
  };
  for (const auto& c : cases) {
    fresh_vgamax();
    pc::outport(0x3CE, std::uint16_t(c.index | c.before << 8));
    c.helper(c.arg);
    pc::outportb(0x3CE, c.index);
    EXPECT_EQ(pc::inportb(0x3CF), c.after) << c.what;
  }
}

TEST(Function, SelectsTheLogicalOperationOfTheAdapter) {
  const std::pair<std::int16_t, std::uint8_t> cases[] = {{0, 0x3C}, {1, 0x30}, {2, 0xFC}, {3, 0xCC}};
  for (auto [f, expected] : cases) {
    fresh_vgamax();
    pc::adapter().set_plane(0, 1, 0xF0);
    pc::peekb(0xA000, 1);  // latches
    Function(f);
    MapMask(1);
    pc::pokeb(0xA000, 1, 0x3C);
    EXPECT_EQ(pc::adapter().plane(0, 1), expected) << "Function(" << f << ")";
  }
}

TEST(PlaneEnable, WritesAttribute12hAndKeepsThePictureOn) {
  fresh_vgamax();
  pc::outportb(0x3C0, 0x30);  // an index write leaves the flip-flop expecting data
  PlaneEnable(0x05);
  EXPECT_EQ(pc::adapter().attr(0x12), 0x05);
  EXPECT_EQ(pc::adapter().attr(0x10), 0x41);  // untouched by the stray index write
  EXPECT_EQ(pc::inportb(0x3C0) & 0x20, 0x20);
}

// The port accesses made while it is alive.
class PortLog : public pc::PortObserver {
 public:
  PortLog() : previous_(pc::set_port_observer(this)) {}
  ~PortLog() override { pc::set_port_observer(previous_); }
  void on_access(const pc::PortAccess& a) override { accesses.push_back(a); }
  std::vector<pc::PortAccess> accesses;

 private:
  pc::PortObserver* previous_;
};

struct Access {
  bool in;
  int width, port;
  int value;  // -1: any (the status port's bits follow the beam)
};
constexpr bool kIn = true, kOut = false;

// The exact port sequence each helper writes: order, widths, and the reads of read-modify-write.
TEST(RegisterHelpers, WriteTheirPortSequences) {
  const struct {
    const char* what;
    void (*call)();
    std::vector<Access> expected;
  } cases[] = {
      {"MapMask: one 16-bit write, index in the low byte", [] { MapMask(0x0105); }, {{kOut, 16, 0x3C4, 0x0502}}},
      {"ReadMask", [] { ReadMask(2); }, {{kOut, 16, 0x3CE, 0x0204}}},
      {"StartOff: the high byte first", [] { StartOff(0x1234); },
       {{kOut, 16, 0x3D4, 0x120C}, {kOut, 16, 0x3D4, 0x340D}}},
      {"WriteMode: read, modify, write back", [] { WriteMode(1); },
       {{kOut, 8, 0x3CE, 0x05}, {kIn, 8, 0x3CF, 0x40}, {kOut, 8, 0x3CF, 0x41}}},
      {"ReadMode", [] { ReadMode(1); }, {{kOut, 8, 0x3CE, 0x05}, {kIn, 8, 0x3CF, 0x40}, {kOut, 8, 0x3CF, 0x48}}},
      {"BitMask: byte writes", [] { BitMask(0x0F); }, {{kOut, 8, 0x3CE, 0x08}, {kOut, 8, 0x3CF, 0x0F}}},
      {"Function", [] { Function(3); }, {{kOut, 8, 0x3CE, 0x03}, {kIn, 8, 0x3CF, 0x00}, {kOut, 8, 0x3CF, 0x18}}},
      {"LineCompare: 18h, then bit 8 into 07h, bit 9 into 09h", [] { LineCompare(416); },
       {{kOut, 8, 0x3D4, 0x18}, {kOut, 8, 0x3D5, 0xA0}, {kOut, 8, 0x3D4, 0x07}, {kIn, 8, 0x3D5, 0x3E},
        {kOut, 8, 0x3D5, 0x3E}, {kOut, 8, 0x3D4, 0x09}, {kIn, 8, 0x3D5, 0x40}, {kOut, 8, 0x3D5, 0x00}}},
      {"Line240", [] { Line240(); }, {{kOut, 8, 0x3D4, 0x09}, {kIn, 8, 0x3D5, 0x40}, {kOut, 8, 0x3D5, 0xC0}}},
      {"PlaneEnable: the flip-flop reset by a status read, then index and data",
       [] { PlaneEnable(5); }, {{kIn, 8, 0x3DA, -1}, {kOut, 8, 0x3C0, 0x32}, {kOut, 8, 0x3C0, 0x05}}},
      {"SetColor", [] { SetColor(7, 1, 2, 3); },
       {{kOut, 8, 0x3C8, 7}, {kOut, 8, 0x3C9, 1}, {kOut, 8, 0x3C9, 2}, {kOut, 8, 0x3C9, 3}}},
      {"Point: the map mask of its column, the rest is memory", [] { Point(6, 2, 9); },
       {{kOut, 16, 0x3C4, 0x0402}}},
  };
  for (const auto& c : cases) {
    fresh_vgamax();
    PortLog log;
    c.call();
    ASSERT_EQ(log.accesses.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const pc::PortAccess& got = log.accesses[i];
      const Access& want = c.expected[i];
      EXPECT_EQ(got.in, want.in) << c.what << ", access " << i;
      EXPECT_EQ(got.width, want.width) << c.what << ", access " << i;
      EXPECT_EQ(got.port, want.port) << c.what << ", access " << i;
      if (want.value >= 0) {
        EXPECT_EQ(got.value, want.value) << c.what << ", access " << i;
      }
    }
  }
}

TEST(RegisterHelpers, SetPalWritesIndex0ThenEveryComponentInTurn) {
  fresh_vgamax();
  std::vector<std::uint8_t> palette(768);
  for (int i = 0; i < 768; ++i) palette[i] = std::uint8_t(i % 61);
  PortLog log;
  SetPal(palette.data());
  ASSERT_EQ(log.accesses.size(), 769u);
  EXPECT_EQ(log.accesses[0].port, 0x3C8);
  EXPECT_EQ(log.accesses[0].value, 0);
  for (int i = 0; i < 768; ++i) {
    const pc::PortAccess& a = log.accesses[i + 1];
    ASSERT_TRUE(!a.in && a.width == 8 && a.port == 0x3C9 && a.value == palette[i]) << "component " << i;
  }
}

// A scroll waits for the start of a retrace: it polls 3DAh while bit 3 is set, then until it is
// set again, and touches no other port.
TEST(RegisterHelpers, ScrollUpPollsTheStatusPortUntilARetraceStarts) {
  fresh_vgamax();
  pc::advance_to(pc::frame_start_ns(3) + 1000);  // inside a retrace
  PortLog log;
  ScrollUp(0, 1, 0);
  const auto& a = log.accesses;
  ASSERT_GE(a.size(), 3u);
  for (const auto& x : a) ASSERT_TRUE(x.in && x.width == 8 && x.port == 0x3DA);
  EXPECT_EQ(a.front().value & 0x08, 0x08);
  EXPECT_EQ(a[a.size() - 2].value & 0x08, 0);
  EXPECT_EQ(a.back().value & 0x08, 0x08);
  // The next retrace starts at the next frame boundary.
  EXPECT_GE(a.back().time_ns, pc::frame_start_ns(4));
  EXPECT_LT(a.back().time_ns, pc::frame_start_ns(4) + 50000);
}

TEST(PortTrace, OneLinePerAccessInHex) {
  const std::pair<pc::PortAccess, const char*> cases[] = {
      {{16683350, false, 16, 0x3C4, 0x0F02}, "16683350 out 16 03C4 0F02"},
      {{0, true, 8, 0x3DA, 0x09}, "0 in 8 03DA 09"},
      {{5, false, 8, 0x3C9, 0x3F}, "5 out 8 03C9 3F"},
  };
  for (const auto& [access, line] : cases) EXPECT_EQ(pc::format_port_access(access), line);
}

}  // namespace
