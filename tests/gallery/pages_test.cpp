// The gallery's pages on a fresh machine, each checked at a few dots that only its routine
// puts there; and the gallery's program: its timed pages and the keys that move between them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gallery/gallery.h"
#include "gallery/page_times.h"
#include "gallery/pages.h"
#include "gallery/palette.h"
#include "pc/data_files.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/vga.h"
#include "page_dots.h"

namespace {

using gallery_test::Dot;
using gallery_test::kDots;
using gallery_test::Pal;

// The gallery's data files, as the build writes them.
class GalleryData : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::set_data_file_resolver([](const std::string& name, std::size_t) {
      const std::string path = std::string(GLIMO_BUILD_DIR) + "/" + name;
      return std::filesystem::exists(path) ? path : std::string();
    });
  }
  void TearDown() override { pc::set_data_file_resolver(nullptr); }
};

int PageNamed(const std::string& name) {
  for (int k = 0; k < kPageCount; ++k)
    if (name == kPages[k].name) return k;
  return -1;
}

std::uint32_t Widened(const std::uint8_t* rgb) {
  auto w = [](std::uint8_t v) { return std::uint32_t((v << 2) | (v >> 4)); };
  return w(rgb[0]) << 16 | w(rgb[1]) << 8 | w(rgb[2]);
}

std::vector<std::uint8_t> Sunset() {
  std::vector<std::uint8_t> p(768);
  std::FILE* f = std::fopen(GLIMO_BUILD_DIR "/sunset.pal", "rb");
  if (f) {
    EXPECT_EQ(std::fread(p.data(), 1, p.size(), f), p.size());
    std::fclose(f);
  }
  return p;
}

// The scan line a page's row y shows on: two per row but in the 480-row mode.
int ScanLine(int k, int y) { return kPages[k].mode == PageMode::rows480 ? y : 2 * y; }

TEST_F(GalleryData, EveryPageShowsItsDots) {
  const std::vector<std::uint8_t> sunset = Sunset();
  std::set<std::string> checked;
  for (int k = 0; k < kPageCount; ++k) {
    SCOPED_TRACE(kPages[k].name);
    pc::load_program();
    ShowPage(k);
    auto frame = std::make_unique<pc::vga::Frame>();
    pc::adapter().compose(*frame);
    for (const Dot& d : kDots) {
      if (kPages[k].name != std::string(d.page)) continue;
      checked.insert(d.page);
      const int line = ScanLine(k, d.y);
      const int entry = frame->pixels[std::size_t(line) * pc::vga::kWidth + std::size_t(d.x)];
      EXPECT_TRUE(entry >= d.lo && entry <= d.hi) << "(" << d.x << ", " << d.y << ") holds " << entry;
      if (d.lo == d.hi) {
        const int shown = d.shown < 0 ? d.lo : d.shown;
        const std::uint8_t* rgb = d.pal == Pal::sunset ? &sunset[std::size_t(3 * shown)] : &GalleryPal[std::size_t(3 * shown)];
        EXPECT_EQ(frame->rgb(d.x, line), Widened(rgb)) << "(" << d.x << ", " << d.y << ")";
      }
    }
  }
  // Every page is checked, and every dot belongs to a page.
  EXPECT_EQ(int(checked.size()), kPageCount);
  for (const Dot& d : kDots) EXPECT_GE(PageNamed(d.page), 0) << d.page;
}

// The gallery's program: which page is shown when, by time alone and with keys.
class GalleryRun : public GalleryData {
 protected:
  // Runs the gallery in virtual time with `keys` (time, byte) and the frame hook `hook`;
  // returns its exit code.
  int Run(const std::vector<std::pair<std::int64_t, int>>& keys, pc::FrameHook hook = nullptr) {
    pc::load_program(pc::TimeKind::virtual_time);
    pc::set_frame_hook(std::move(hook));
    for (const auto& [at, key] : keys) pc::schedule_key(at, key);
    ::testing::internal::CaptureStdout();
    int code = -1;
    try {
      gallerymain(0, nullptr);
    } catch (const pc::ExitRequest& e) {
      code = e.code;
    }
    out_ = ::testing::internal::GetCapturedStdout();
    return code;
  }
  std::string out_;
};

// The page a composed frame shows: the one whose every dot of a fixed colour is there.
int ShownPage(const pc::vga::Frame& frame) {
  for (int k = 0; k < kPageCount; ++k) {
    bool all = true, any = false;
    for (const Dot& d : kDots) {
      if (kPages[k].name != std::string(d.page) || d.lo == 0) continue;
      any = true;
      const int e = frame.pixels[std::size_t(ScanLine(k, d.y)) * pc::vga::kWidth + std::size_t(d.x)];
      all = all && e >= d.lo && e <= d.hi;
    }
    if (any && all) return k;
  }
  return -1;
}

// A frame hook that notes the page shown at each of the times given.
struct PagesAt {
  explicit PagesAt(std::vector<std::int64_t> at) : at_ns(std::move(at)), shown(at_ns.size(), -1) {}
  pc::FrameHook hook() {
    return [this](std::int64_t, const pc::vga::Adapter& vga) {
      while (next < at_ns.size() && pc::now_ns() >= at_ns[next]) {
        vga.compose(*frame);
        shown[next++] = ShownPage(*frame);
      }
    };
  }
  std::vector<std::int64_t> at_ns;
  std::vector<int> shown;
  std::size_t next = 0;
  std::unique_ptr<pc::vga::Frame> frame = std::make_unique<pc::vga::Frame>();
};

TEST_F(GalleryRun, PagesFollowTheirTimesAndTheEndReturnsToText) {
  std::vector<std::int64_t> ends;  // 0.3 s before each page's end
  for (int k = 0; k < kPageCount; ++k) ends.push_back(std::int64_t(PageStartMs(k + 1)) * 1000000 - 300000000);
  PagesAt pages(ends);
  EXPECT_EQ(Run({}, pages.hook()), 0);
  for (int k = 0; k < kPageCount; ++k) EXPECT_EQ(pages.shown[std::size_t(k)], k) << "at " << ends[std::size_t(k)] / 1e9 << " s";
  EXPECT_NE(out_.find("pages"), std::string::npos);
  EXPECT_FALSE(pc::adapter().graphics());
  EXPECT_GE(pc::now_ns(), std::int64_t(PageStartMs(kPageCount)) * 1000000);
}

TEST_F(GalleryRun, KeysMoveOnAndBackAndEscapeEnds) {
  // Right arrow (0, 4Dh) at 1 s, Page Up (0, 49h) at 2 s, End (0, 4Fh) at 3 s (the last page
  // dissolves for some 2.5 s), Escape at 6.5 s.
  PagesAt pages({1500000000, 2500000000, 6000000000});
  const int code = Run({{1000000000, 0}, {1000000000, 0x4D}, {2000000000, 0}, {2000000000, 0x49},
                        {3000000000, 0}, {3000000000, 0x4F}, {6500000000, 27}},
                       pages.hook());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pages.shown, (std::vector<int>{1, 0, kPageCount - 1}));
  EXPECT_LT(pc::now_ns(), 6700000000);
  EXPECT_FALSE(pc::adapter().graphics());
}

// Keys that come faster than pages are drawn make one move: twenty Page Down at once show the
// twenty-first page in the time of one, twenty End the last; Escape ends at once, even while a
// page draws (the last page dissolves for some 2.5 s).
TEST_F(GalleryRun, KeysFasterThanPagesMakeOneMoveAndEscapeEndsAtOnce) {
  const auto burst = [](std::int64_t at, int presses, int scan) {
    std::vector<std::pair<std::int64_t, int>> keys;
    for (int i = 0; i < presses; ++i) keys.insert(keys.end(), {{at, 0}, {at, scan}});
    return keys;
  };
  // Page 21 stands from 1 s for its own seconds; looked at just before it would end.
  const std::int64_t page21_end = 1000000000 + std::int64_t(kPages[20].seconds) * 1000000000;
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, int>> keys;
    std::int64_t look_at;  // -1: no look
    int shown;
    std::int64_t escape_at;
  };
  const std::vector<Case> cases = {
      {"twenty Page Down", burst(1000000000, 20, 0x51), page21_end - 300000000, 20, page21_end - 200000000},
      {"twenty End", burst(1000000000, 20, 0x4F), -1, -1, 1200000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::int64_t, int>> keys = c.keys;
    keys.emplace_back(c.escape_at, 27);
    PagesAt pages(c.look_at >= 0 ? std::vector<std::int64_t>{c.look_at} : std::vector<std::int64_t>{});
    EXPECT_EQ(Run(keys, pages.hook()), 0);
    if (c.look_at >= 0) {
      EXPECT_EQ(pages.shown[0], c.shown);
    }
    EXPECT_LT(pc::now_ns(), c.escape_at + 30000000) << "Escape waited";
    EXPECT_FALSE(pc::adapter().graphics());
  }
}

}  // namespace
