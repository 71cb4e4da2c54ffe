// The show in a browser page. It runs in paced time on the page's only thread: virtual time
// held back by the wall clock, sleeping by handing the page its event loop back, so the page
// keeps painting, taking keys and playing sound meanwhile. The picture goes to the canvas, the
// sound through SDL2's audio to WebAudio, standard output to the page's text screen. Keys typed
// on the page reach the modelled keyboard at the next frame boundary, as DOS reads them (the
// native window's rules). The tune is in the virtual file system, where the show looks for it.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "host/files/paths.h"
#include "host/sdl/audio.h"
#include "host/sdl/keys.h"
#include "pc/data_files.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/sound.h"
#include "pc/vga.h"
#include "gallery/gallery.h"
#include "modkit/modkit.h"
#include "show/showmain.h"
#include "web/canvas.h"

namespace {

// The keys SDL has seen on the page since the last frame boundary go to the keyboard now; the
// page hears which bytes the show got and when, so a test can replay the run.
void take_keys() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) continue;
    const host::DosKey key = host::dos_key(e.key.keysym.sym, e.key.keysym.mod);
    for (int i = 0; i < key.length; ++i) {
      pc::push_key(key.bytes[std::size_t(i)]);
      EM_ASM({ Module.glimoKeyTaken($0, $1); }, double(pc::now_ns()), key.bytes[std::size_t(i)]);
    }
  }
}

// The mixing chosen on the page (0 nearest, 1 linear, 2 spline) goes to the kit when it changes;
// asked at the start and at every frame boundary, on the program's own flow.
void take_mixing() {
  static int given = -1;
  const int mixing = EM_ASM_INT({ return Module.glimoMixing | 0; });
  if (mixing == given) return;
  given = mixing;
  modkit::set_interpolation(mixing == 2   ? modkit::Interpolation::spline
                            : mixing == 1 ? modkit::Interpolation::linear
                                          : modkit::Interpolation::nearest);
  EM_ASM({ Module.glimoMixingTaken($0); }, mixing);
}

}  // namespace

// The page starts the show, or the gallery when it passes the argument "gallery" (?gallery).
int main(int argc, char** argv) {
  const bool gallery = argc > 1 && std::string(argv[1]) == "gallery";
  pc::load_program(pc::TimeKind::paced);
  pc::sound::install(&host::audio::card());
  pc::set_data_file_resolver(host::find_data_file);
  std::string error;
  std::unique_ptr<web::Canvas> canvas = web::Canvas::open(error);
  if (!canvas) {
    std::fprintf(stderr, "glimo: no canvas (%s)\n", error.c_str());
    return 1;
  }
  host::audio::configure({true, true, {}});
  pc::add_key_source();  // the page
  take_mixing();

  // The pictures taken at the boundaries: composed only once scan-out changes; text mode
  // leaves the canvas as it was.
  pc::vga::FrameTaker pictures;
  pc::set_frame_hook([&](std::int64_t frame, const pc::vga::Adapter& vga) {
    take_keys();
    take_mixing();
    const pc::vga::Frame& picture = pictures.take(vga);
    if (picture.graphics) canvas->present(picture);
    EM_ASM({ Module.glimoFrame($0, $1); }, double(frame), picture.graphics ? 1 : 0);
  });

  char program[] = "glimo";
  char* args[] = {program, nullptr};
  int code = 0;
  try {
    (gallery ? gallerymain : showmain)(1, args);
  } catch (const pc::ExitRequest& e) {
    code = e.code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glimo: %s\n", e.what());
    code = 70;
  }
  std::fflush(stdout);
  pc::set_frame_hook(nullptr);
  host::audio::shutdown();
  pc::remove_key_source();
  EM_ASM({ Module.glimoEnd($0, $1); }, code, double(pc::now_ns()));
  return code;
}
