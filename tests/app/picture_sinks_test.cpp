// The frame sinks of a run: composed for only when one wants the frame, and each told whether the
// picture changed since the frame it got last, whichever sink the change was composed for; a
// write that leaves the picture as it was is no change.
#include "app/picture_sinks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

// Wants the frames it is given; records what it got.
struct Probe final : host::FrameSink {
  explicit Probe(std::set<std::int64_t> frames) : wanted(std::move(frames)) {}
  bool wants(std::int64_t index) const override { return wanted.count(index) != 0; }
  void frame(std::int64_t index, const pc::vga::Frame&, bool changed) override { got.push_back({index, changed}); }
  using Got = std::pair<std::int64_t, bool>;
  std::set<std::int64_t> wanted;
  std::vector<Got> got;
};

// A change of the picture: attribute mode control set to a graphics mode, the picture on.
void to_graphics(pc::vga::Adapter& vga) {
  vga.port_write(0x3C0, 0x30);
  vga.port_write(0x3C0, 0x01);
}

TEST(FrameSinks, EachSinkLearnsOfAChangeComposedForAnother) {
  pc::vga::Adapter vga;
  Probe often({0, 1, 2, 3, 4, 5}), seldom({0, 4, 5});
  app::FrameSinks sinks;
  sinks.add(often);
  sinks.add(seldom);
  sinks.deliver(0, vga);  // the first picture
  sinks.deliver(1, vga);  // unchanged
  vga.set_plane(0, 0, 0xFF);  // written, but text mode shows the same black picture
  sinks.deliver(2, vga);
  to_graphics(vga);
  sinks.deliver(3, vga);  // changed, composed for `often` alone
  sinks.deliver(4, vga);  // unchanged since 3, but new to `seldom`
  sinks.deliver(5, vga);
  EXPECT_EQ(often.got,
            (std::vector<Probe::Got>{{0, true}, {1, false}, {2, false}, {3, true}, {4, false}, {5, false}}));
  EXPECT_EQ(seldom.got, (std::vector<Probe::Got>{{0, true}, {4, true}, {5, false}}));
}

TEST(FrameSinks, AChangeNoSinkWantedReachesTheNextThatDoes) {
  pc::vga::Adapter vga;
  Probe early({0}), late({5});
  app::FrameSinks sinks;
  sinks.add(early);
  sinks.add(late);
  sinks.deliver(0, vga);
  to_graphics(vga);
  for (std::int64_t i = 1; i < 5; ++i) sinks.deliver(i, vga);
  EXPECT_TRUE(vga.scanout_changed());  // nothing composed while no sink wanted a frame
  sinks.deliver(5, vga);
  EXPECT_EQ(early.got, (std::vector<Probe::Got>{{0, true}}));
  EXPECT_EQ(late.got, (std::vector<Probe::Got>{{5, true}}));
}

}  // namespace
