// The progress bar's line: percent, show time done and in all, speed and time left.
#include <gtest/gtest.h>

#include "host/terminal/progress.h"

namespace {

TEST(Progress, LineShowsPercentTimesSpeedAndTimeLeft) {
  EXPECT_EQ(host::Progress::line("v.mkv", 100000000000, 400000000000, 10.0),
            "v.mkv [#######.......................]  25%  1:40 / 6:40  10.0x  0:30 left");
  EXPECT_EQ(host::Progress::line("v.mkv", 500000000000, 400000000000, 10.0),
            "v.mkv [##############################] 100%  8:20 / 6:40  50.0x  0:00 left");
  // A run of no known length: the time rendered and the speed, no bar.
  EXPECT_EQ(host::Progress::line("v.mkv", 100000000000, 0, 10.0), "v.mkv  1:40  10.0x");
}

}  // namespace
