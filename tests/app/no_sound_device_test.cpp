// A run with no sound device to play on (SDL told to use an audio driver that does not exist):
// it says so once on standard error and goes on; the device menu says why it has no card,
// beside its own lines, which stay the program's bytes; the viewer's first sign says it too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/viewer.h"
#include "host/sdl/audio.h"
#include "pc/frame.h"
#include "pc/program.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::TuneDir;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(NoSoundDevice, SaidOnceAndTheMenuSaysWhyItHasNoCard) {
  TuneDir dir;
  const std::string menu = "a.    PC Speaker           \r\np.    No sound             \r\n\n\rSelect an output device : ";
  const struct {
    const char* name;
    std::string command;
    std::string out;        // the start of standard output
    std::size_t no_device;  // times "no sound device (" is said
    const char* menu_says;  // a part of the menu's line on standard error, or nullptr for none
  } cases[] = {
      {"a named tune, live", "SDL_AUDIODRIVER=nosuch '" GLIMO_BINARY "' --video=none --key-at=0.2 " + dir.tune(), "\n",
       1, nullptr},
      {"the menu, live, the speaker chosen",
       "printf a | SDL_AUDIODRIVER=nosuch '" GLIMO_BINARY "' --video=none --key-at=0.2", menu + "a\r\n\n", 1,
       "no sound card in the menu: no sound device\n"},
      {"the menu in virtual time", "printf a | '" GLIMO_BINARY "' --fast --key-at=0.2", menu + "a\r\n\n", 0,
       "no sound card in the menu: a run in virtual time plays on no sound device"},
      {"a named tune in virtual time", "'" GLIMO_BINARY "' --fast --key-at=0.2 " + dir.tune(), "\n", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = testing_support::run_command(c.command, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(count(r.err, "glimo: no sound device (Audio target 'nosuch' not available): going on without sound\n"),
              c.no_device)
        << r.err;
    EXPECT_EQ(count(r.err, "no sound device ("), c.no_device) << r.err;
    if (c.menu_says) {
      EXPECT_NE(r.err.find(c.menu_says), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.find("in the menu"), std::string::npos) << r.err;
    }
  }
}

// The viewer's first sign once the picture is up, and not before.
TEST(NoSoundDevice, TheViewersFirstSignSaysIt) {
  ::setenv("SDL_AUDIODRIVER", "nosuch", 1);
  pc::load_program(pc::TimeKind::real);
  host::audio::set_device(&host::audio::sdl_device());
  host::audio::configure({});
  EXPECT_FALSE(host::audio::output_available());
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(host::audio::no_device(), "Audio target 'nosuch' not available");

  app::Viewer viewer(host::kTerminal, true, true, nullptr, "any other key goes to the program");
  pc::vga::Frame text_mode;
  text_mode.graphics = false;
  viewer.act({}, text_mode);
  EXPECT_TRUE(viewer.signs().empty());
  pc::vga::Frame picture;
  picture.graphics = true;
  viewer.act({}, picture);
  const auto signs = viewer.signs();
  ASSERT_EQ(signs.size(), 1u);
  EXPECT_EQ(signs[0].lines, std::vector<std::string>{"no sound device: going on without sound"});
  host::audio::shutdown();
  host::audio::set_device(nullptr);
  pc::load_program();
}

}  // namespace
