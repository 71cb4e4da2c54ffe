// The times a seek in a live run aims at are those at which the show's lines appear: the text
// window changes between just before and just after each of them.
#include <gtest/gtest.h>

#include <sstream>

#include "app/seek_steps.h"
#include "show/show_model.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

TEST(LineTimes, EachSeekTargetShowsANewLine) {
  testing_support::TuneDir dir;
  const auto& starts = LineStartsNs();
  ASSERT_EQ(starts.size(), 7u + 127u);
  const std::size_t lines[] = {1, 3, 6, 7, 8, 40, 81, 133};  // intro, the first stages, stage 126
  std::ostringstream options;
  for (const std::size_t i : lines) {
    const double at = double(app::line_to_seek(starts[i] - 1, 1)) / 1e9;
    options << " --screenshot=" << at - 0.15 << ":before" << i << ".png --screenshot=" << at << ":after" << i << ".png";
  }
  const auto r = testing_support::run_command(
      "cd '" + dir.path().string() + "' && '" GLIMO_BINARY "' --fast --video=none" + options.str() + " Dorp.mod", dir);
  ASSERT_EQ(r.code, 0) << r.err;
  for (const std::size_t i : lines) {
    const auto before = show_model::read_png(dir.file("before" + std::to_string(i) + ".png"));
    const auto after = show_model::read_png(dir.file("after" + std::to_string(i) + ".png"));
    ASSERT_TRUE(before && after) << i;
    int changed = 0;  // dots of the lower window's first text row
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 320; ++x) changed += before->at(x, show_model::lower_scan_line(y)) != after->at(x, show_model::lower_scan_line(y));
    EXPECT_GT(changed, 50) << "line " << i;
  }
  EXPECT_EQ(app::line_to_seek(starts.back() + 1, 1), -1);
  EXPECT_EQ(app::line_to_seek(0, -3), starts.front() + 100000000);
}

}  // namespace
