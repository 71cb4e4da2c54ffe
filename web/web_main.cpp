// The show in a browser page. It runs in paced time on the page's only thread: virtual time
// held back by the wall clock, sleeping by handing the page its event loop back, so the page
// keeps painting, taking keys and playing sound meanwhile. The picture goes to the canvas, the
// sound through SDL2's audio to WebAudio, standard output to the page's text screen. Keys typed
// on the page reach the modelled keyboard at the next frame boundary, as DOS reads them (the
// native window's rules). The tune is in the virtual file system, where the show looks for it.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/lead_in.h"
#include "app/live_loop.h"
#include "app/machine_run.h"
#include "app/program.h"
#include "app/show_program.h"
#include "app/viewer.h"
#include "host/sdl/audio.h"
#include "host/sdl/keycodes.h"
#include "host/sink.h"
#include "host/viewer_key_table.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/vga.h"
#include "gallery/gallery.h"
#include "gallery/page_times.h"
#include "gallery/program.h"
#include "modkit/modkit.h"
#include "show/line_times.h"
#include "show/showmain.h"
#include "web/canvas.h"

namespace {

// The page's viewer: the keys' actions carried out here as on every surface, the page showing
// the signs it is told of (web/page.js).
app::Viewer* g_viewer = nullptr;
bool g_graphics = false;  // whether the last frame shown was a graphics mode's
int g_snapshots = 0;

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
// asked at the start of each run and at every frame boundary, on the program's own flow.
int g_mixing_given = -1;

void take_mixing() {
  const int mixing = EM_ASM_INT({ return Module.glimoMixing | 0; });
  if (mixing == g_mixing_given) return;
  g_mixing_given = mixing;
  modkit::set_interpolation(mixing == 2   ? modkit::Interpolation::spline
                            : mixing == 1 ? modkit::Interpolation::linear
                                          : modkit::Interpolation::nearest);
  EM_ASM({ Module.glimoMixingTaken($0); }, mixing);
}

// The page at each live frame boundary: the keys and the mixing taken, a seek asked for (or the
// link's moment reached) ends the run, the picture goes to the canvas.
class PageFrames final : public host::FrameSink {
 public:
  // `link_ns`: the link's moment, reached once the show is in graphics (-1: none).
  PageFrames(web::Canvas& canvas, app::LiveLoop& loop, std::int64_t& link_ns)
      : canvas_(canvas), loop_(loop), link_ns_(link_ns) {}

  bool wants(std::int64_t) const override { return !loop_.leading(); }

  void frame(std::int64_t index, const pc::vga::Frame& picture, bool) override {
    take_keys();
    take_mixing();
    if (picture.graphics && link_ns_ > 0) {
      loop_.seek_to(std::exchange(link_ns_, -1));
      return;
    }
    loop_.seek(g_viewer->take_seek());
    g_graphics = picture.graphics;
    // A pause shows its sign at once, between two boundaries; the boundary the held clock still
    // reaches after it keeps the canvas as it was, so what the sign stands over (and a snapshot
    // of it) is the picture that was there.
    if (picture.graphics && !g_viewer->paused()) canvas_.present(picture);
    EM_ASM({ Module.glimoFrame($0, $1); }, double(index), picture.graphics ? 1 : 0);
  }

 private:
  web::Canvas& canvas_;
  app::LiveLoop& loop_;
  std::int64_t& link_ns_;
};

}  // namespace

// The page's viewer asks for an action (host::ViewerAction), and hears what the viewer stands at.
extern "C" {
EMSCRIPTEN_KEEPALIVE void glimo_viewer(int action) {
  const auto a = host::ViewerAction(action);
  // A seek is taken at the next frame boundary, which a held clock never reaches.
  if (a == host::ViewerAction::next_line || a == host::ViewerAction::previous_line) g_viewer->end_pause();
  static const auto shown = std::make_unique<pc::vga::Frame>();
  shown->graphics = g_graphics;
  g_viewer->act({a}, *shown);
  EM_ASM({ Module.glimoViewer($0, $1, UTF8ToString($2)); }, g_viewer->paused() ? 1 : 0, g_viewer->muted() ? 1 : 0,
         g_viewer->help().c_str());
}
}

// The page starts the show, or the gallery when it passes the argument "gallery" (?gallery).
int main(int argc, char** argv) {
  const bool gallery = argc > 1 && std::string(argv[1]) == "gallery";
  host::audio::set_device(&host::audio::sdl_device());
  std::string error;
  std::unique_ptr<web::Canvas> canvas = web::Canvas::open(error);
  if (!canvas) {
    std::fprintf(stderr, "glimo: no canvas (%s)\n", error.c_str());
    return 1;
  }
  const std::string keys = host::viewer_keys_json();
  EM_ASM({ Module.glimoViewerKeys(UTF8ToString($0)); }, keys.c_str());
  // A link to a moment of the show (#t=SECONDS, #line=N): once a sound device is chosen, the
  // show runs there as a seek does.
  const double start_s = EM_ASM_DOUBLE({ return Module.glimoStartSeconds || 0; });
  const int start_line = EM_ASM_INT({ return Module.glimoStartLine || 0; });
  std::int64_t start_ns = -1;  // none
  if (!gallery && start_line > 0) {
    const auto& starts = LineStartsNs();
    const std::size_t at = std::min(kIntroLines + std::size_t(start_line) - 1, starts.size() - 1);
    start_ns = starts[at] + 100000000;
  } else if (start_s > 0) {
    start_ns = std::int64_t(start_s * 1e9);
  }

  // A seek runs the program again up to the moment sought (app/live_loop.h), in virtual time, then
  // paced. Nothing of the way there reaches the canvas or the text screen.
  const app::Program program = gallery ? app::Program{.name = "glimo-gallery",
                                                      .main = gallerymain,
                                                      .other_keys = gallery_program().other_keys,
                                                      .steps_ns = PageStartsNs,
                                                      .step_sign = PageSign}
                                        : app::Program{.name = "glimo",
                                                       .main = showmain,
                                                       .other_keys = app::kShowOtherKeys};
  // The page saves the canvas, which holds exactly the frame's dots, under the name given.
  app::Viewer viewer(host::kPage, true, true, [](const pc::vga::Frame&, std::string& said, std::string&) {
    said = host::snapshot_name(++g_snapshots);
    EM_ASM({ Module.glimoSnapshot(UTF8ToString($0)); }, said.c_str());
    return true;
  }, program.other_keys);
  viewer.on_passing([](const std::string& sign) { EM_ASM({ Module.glimoTell(UTF8ToString($0)); }, sign.c_str()); });
  g_viewer = &viewer;
  const auto after_load = [] {
    g_viewer->take_seek();
    g_mixing_given = -1;
    take_mixing();
  };
  app::LiveLoop loop(program, 0);
  std::unique_ptr<PageFrames> page;
  app::LiveLoop::Surface live;
  live.live_setup = [&] {
    app::MachineRun::Setup setup;
    setup.time = pc::TimeKind::paced;
    setup.after_load = after_load;
    return setup;
  };
  live.replay_setup = [&](app::LiveLoop::Keys replayed) { return app::lead_in_setup({}, {}, std::move(replayed), after_load); };
  live.begin = [&](app::MachineRun& run, bool leading) {
    // The page's keys wait for the run to go live: the replay has the keys that came before.
    if (!leading) pc::add_key_source();
    EM_ASM({ Module.glimoLeading = $0; }, leading ? 1 : 0);
    page = std::make_unique<PageFrames>(*canvas, loop, start_ns);
    run.frames().add(*page);
  };
  live.arrived = [] {
    pc::go_paced();
    host::audio::go_live();
    pc::add_key_source();
    EM_ASM({ Module.glimoLeading = 0; });
  };
  live.run = [&](app::MachineRun& run) {
    char name[] = "glimo";
    const int code = run.main(program, {name});
    std::fflush(stdout);
    pc::remove_key_source();
    return code;
  };
  live.seeking = [&](std::int64_t sought) {
    viewer.end_pause();
    const std::string link = app::moment_link(program, sought);
    EM_ASM({ Module.glimoSought($0, UTF8ToString($1)); }, double(sought), link.c_str());
  };
  live.tell = [&](const std::string& sign) { viewer.tell(sign); };
  const int code = loop.run(live);
  EM_ASM({ Module.glimoEnd($0, $1); }, code, double(pc::now_ns()));
  return code;
}
