// Leaving the program from inside the drawing library: `LoadFont` without its font file ends the
// program, and the tune stops with it, though the library knows nothing of the music kit.
#include <gtest/gtest.h>

#include <filesystem>

#include "add2/text.h"
#include "modkit/modkit.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "support/capture.h"
#include "support/recording_card.h"
#include "support/scratch_dir.h"
#include "support/wav_reader.h"

namespace {

TEST(ExitFromTheLibrary, LoadFontWithoutItsFileStopsTheTune) {
  testing_support::TuneDir dir(testing_support::TuneDir::tone);
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());  // no fresno.fnt here
  pc::load_program();
  testing_support::RecordingCard card;
  modinit();
  modvolume(255, 255, 255, 255);
  std::int16_t stat = -1;
  modsetup("a.mod", 4, 0, 6000, 7, &stat);
  EXPECT_EQ(stat, 0);
  pc::delay(500);

  int code = -1;
  std::uint8_t buf[4096];
  const std::string out = testing_support::capture_stdout([&] {
    try {
      LoadFont("ignored.fnt", buf);
    } catch (const pc::ExitRequest& e) {
      code = e.code;
    }
  });
  std::filesystem::current_path(cwd);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out, "Exit");
  EXPECT_FALSE(pc::adapter().graphics());
  EXPECT_EQ(pc::tick_divisor(), pc::kDefaultTickDivisor);
  pc::delay(500);
  const testing_support::Wav& w = card.recording();
  ASSERT_EQ(w.frames(), 6000u);
  std::size_t sounding = 0, after = 0;
  for (std::size_t i = 0; i < 3000 * 2; ++i) sounding += w.samples[i] != 0;
  for (std::size_t i = 3000 * 2; i < w.samples.size(); ++i) after += w.samples[i] != 0;
  EXPECT_GT(sounding, 1000u);
  EXPECT_EQ(after, 0u);
}

}  // namespace
