// One run of the program. Virtual time (--fast) runs the show on this thread, delivering every
// frame boundary to the frame sinks the run has (screenshots, the video file, the window or the
// terminal's picture) and the sound to its sound sinks (the WAV file, the video file). Real
// time runs the show on a thread of its own while this thread shows the frames handed over to
// it and handles the window; the timer thread of the modelled PC paces both.
#include "app/session.h"

#include <fcntl.h>
#ifndef _WIN32
#include <sys/ioctl.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/lead_in.h"
#include "app/live_loop.h"
#include "app/machine_run.h"
#include "app/options.h"
#include "app/picture_sinks.h"
#include "app/viewer.h"
#include "host/ffmpeg/video_file.h"
#include "host/files/paths.h"
#include "host/files/wav.h"
#include "host/output_file.h"
#include "host/sdl/audio.h"
#include "host/sdl/sdl.h"
#include "host/sdl/text_screen.h"
#include "host/sdl/window.h"
#include "host/terminal/progress.h"
#include "host/terminal/signals.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminal_video.h"
#include "modkit/modkit.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/port_trace.h"
#include "pc/program.h"
#include "pc/quote.h"
#include "pc/vga.h"

#ifndef GLIMO_VERSION
#define GLIMO_VERSION "0"
#endif

namespace app {

using namespace host;

namespace {

constexpr int kExitNoTune = 1;         // the tune could not be started
constexpr int kExitNoSound = 2;        // no sound chosen at the menu
constexpr int kExitUsage = 64;         // a bad option, or an output that is the tune (EX_USAGE)
constexpr int kExitSoftware = 70;      // an error inside the program (EX_SOFTWARE)
constexpr int kExitOsError = 71;       // the system refused something, a thread above all (EX_OSERR)
constexpr int kExitNotWritten = 73;    // a picture, the sound or the video file could not be written (EX_CANTCREAT)
constexpr int kExitDisplayLost = 74;   // the window or its display went away (EX_IOERR)

// A run that failed keeps none of its files: a file of the same name stays as it was. A run
// ended by a key, the show's end, a signal or the window closed finishes them.
bool failed(int code) {
  return code == kExitNoTune || code == kExitNoSound || code == kExitSoftware || code == kExitOsError ||
         code == kExitDisplayLost;
}

// The terminal while a run has it, for the way out when the display connection breaks.
std::atomic<Terminal*> g_terminal{nullptr};

// The display connection broke: the window system gives no way back into the program, so the
// terminal is given back here, every output being written is removed (a file of its name stays
// as it was), and the program ends at once.
[[noreturn]] void display_lost() {
  pc::say("the connection to the display was lost");
  if (Terminal* t = g_terminal.load()) t->restore();
  audio::shutdown();
  OutputFile::discard_all_unfinished();
  std::fflush(stdout);
  std::_Exit(kExitDisplayLost);
}



// What a replay prints up to the line sought went out in the run before: standard output goes
// nowhere until the replay goes live.
class MutedStdout {
 public:
  ~MutedStdout() { unmute(); }
  void mute() {
    if (saved_ >= 0) return;
    std::fflush(stdout);
    saved_ = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
  }
  void unmute() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};

// SDL shut down on every way out, after everything that used it; but not with a sound device
// left to the process's exit, which SDL would close and wait for.
struct SdlQuit {
  SdlQuit() = default;
  SdlQuit(const SdlQuit&) = delete;
  SdlQuit& operator=(const SdlQuit&) = delete;
  ~SdlQuit() {
    if (sdl::loaded() && !audio::device_left()) SDL_Quit();
  }
};

// The end of a run, on every way out, an exception included: the clock's thread stopped, the
// hooks that use the run's state cleared, the sound file finished, the window closed, the
// terminal's picture taken down.
class RunEnd {
 public:
  RunEnd(std::unique_ptr<Window>& window, std::unique_ptr<TerminalVideo>& in_terminal,
         std::unique_ptr<WavFile>& wav)
      : window_(window), in_terminal_(in_terminal), wav_(wav) {}
  ~RunEnd() { finish(false); }
  RunEnd(const RunEnd&) = delete;
  RunEnd& operator=(const RunEnd&) = delete;

  // False when the sound file could not be written. Without `keep` it is dropped.
  bool finish(bool keep) {
    if (!done_) {
      done_ = true;
      pc::stop_real_time();
      pc::set_frame_hook(nullptr);
      pc::set_text_mode_hook(nullptr);
      pc::set_key_wait_hook(nullptr);
      audio::shutdown();
      audio::leave_device();
      if (wav_ && !keep) wav_->abandon();
      if (wav_ && keep && !wav_->finish(pc::now_ns())) sound_ok_ = false;
      // The terminal is given back before the window system is asked for anything more.
      if (Terminal* t = g_terminal.load()) t->restore();
      window_.reset();
      in_terminal_.reset();
      Window::on_lost_display(nullptr);
      g_terminal.store(nullptr);
    }
    return sound_ok_;
  }

 private:
  std::unique_ptr<Window>& window_;
  std::unique_ptr<TerminalVideo>& in_terminal_;
  std::unique_ptr<WavFile>& wav_;
  bool done_ = false;
  bool sound_ok_ = true;
};

// The window was closed (130) or lost (the display's own code, said once).
std::atomic<bool> g_window_closed{false};
void window_gone(const Window& window) {
  static std::atomic<bool> said{false};
  if (!window.lost()) {
    g_window_closed = true;
    pc::request_exit(0);
    return;
  }
  if (!said.exchange(true)) pc::say("the window was destroyed from outside");
  pc::request_exit(kExitDisplayLost);
}

// The kit's settings of the command line, given again after every program load (which resets
// them).
void set_up_kit(const Options& o) {
  if (o.separation) modkit::set_stereo_separation(*o.separation);
  if (o.interpolation) {
    const Interpolation i = *o.interpolation;
    modkit::set_interpolation(i == Interpolation::linear   ? modkit::Interpolation::linear
                              : i == Interpolation::spline ? modkit::Interpolation::spline
                                                           : modkit::Interpolation::nearest);
  }
}

// The keys of --key-at: each a space.
std::vector<std::pair<std::int64_t, int>> scripted_keys(const Options& o) {
  std::vector<std::pair<std::int64_t, int>> keys;
  for (std::int64_t at : o.keys_at_ns) keys.emplace_back(at, ' ');
  return keys;
}

// The files of a run: made (or their folders tried) before the show, so that one which cannot
// be is refused first, and finished after it, where they decide the exit code.
class Outputs {
 public:
  // 0, or the exit code that refuses the run (said on standard error).
  int prepare(const Options& o, std::int64_t length_ns) {
    std::string error;
    if (!o.trace_ports_path.empty()) {
      if (!(trace_file_ = OutputStream::create(o.trace_ports_path, error))) {
        pc::say("cannot write the port trace %s", error.c_str());
        return kExitNotWritten;
      }
      port_trace_ = std::make_unique<pc::PortTraceWriter>(trace_file_->file());
    }
    // The screenshots, made as they fall due, have their folders tried.
    if (!o.wav_path.empty() && !(wav = WavFile::create(o.wav_path, error))) {
      pc::say("cannot create the sound file %s", error.c_str());
      return kExitNotWritten;
    }
    for (const Screenshot& s : o.screenshots) {
      if (!OutputFile::can_create(s.path, error)) {
        pc::say("cannot write %s", error.c_str());
        return kExitNotWritten;
      }
    }
    if (!o.video_file.empty()) {
      const VideoFileSettings settings{o.video_file, o.video_width, o.video_height, o.start_ns, o.end_ns};
      // Made first, so that a file which cannot be made at all says why rather than how much
      // space its folder lacks.
      video = VideoFile::create(settings, error);
      if (!video) {
        pc::say("%s", error.c_str());
        return kExitNotWritten;
      }
      if (const std::string lacking = lacks_space(settings, length_ns); !lacking.empty()) {
        pc::say("%s", lacking.c_str());
        return kExitNotWritten;
      }
      const std::int64_t from = pc::frame_start_ns(video->first_frame());
      const std::int64_t until_ns = o.end_ns >= 0 ? o.end_ns : length_ns;
      progress = std::make_unique<Progress>(o.video_file, until_ns < 0 ? 0 : until_ns - from);
      recording = std::make_unique<Recording>(*video, *progress);
    }
    // An output that is standard output (--wav=/dev/stdout into a pipe) has it to itself: the
    // program's text goes to standard error from here on.
    if (is_standard_output(o.wav_path) || is_standard_output(o.trace_ports_path) || is_standard_output(o.video_file)) {
      std::fflush(stdout);
      ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    return 0;
  }

  // The sound sinks of a run from time 0.
  std::vector<SoundSink*> sound_sinks() const {
    std::vector<SoundSink*> sinks;
    if (wav) sinks.push_back(wav.get());
    if (video) sinks.push_back(video.get());
    return sinks;
  }
  // The frame sinks, for every run of the program.
  void add_to(FrameSinks& sinks) {
    if (!shots.empty()) sinks.add(shots);
    if (recording) sinks.add(*recording);
  }

  // After the show (the missed screenshots said, the sound file finished by the run's end,
  // `sound_ok` what came of it): the other files finished, or removed for a run that failed; the exit code.
  int finish(const Options& o, int code, bool sound_ok) {
    std::string error;
    bool video_ok = true;
    if (video && failed(code)) video.reset();  // removes what was made of it
    if (video) {
      const bool pictures = video->frames() > 0;
      if (!(video_ok = video->finish(error))) {
        pc::say("%s", error.c_str());
      } else if (!pictures) {
        pc::say("no video file %s: the program ended at %.3f s, before %.3f s",
                     pc::quoted(o.video_file).c_str(), double(pc::now_ns()) / 1e9,
                     double(pc::frame_start_ns(video->first_frame())) / 1e9);
      }
    }
    bool trace_ok = true;
    port_trace_.reset();
    if (trace_file_ && !(trace_ok = trace_file_->finish(!failed(code), error)))
      pc::say("writing the port trace failed: %s", error.c_str());
    if (code == 0 && (shots.failed() || !sound_ok || !video_ok || !trace_ok)) code = kExitNotWritten;
    return code;
  }

  explicit Outputs(const Options& o) : shots(o.screenshots) {}

  std::unique_ptr<WavFile> wav;
  std::unique_ptr<VideoFile> video;
  Screenshots shots;
  std::unique_ptr<Progress> progress;
  std::unique_ptr<Recording> recording;

 private:
  std::unique_ptr<OutputStream> trace_file_;
  std::unique_ptr<pc::PortTraceWriter> port_trace_;
};

// Where the run is shown: the window, or the terminal's picture, or neither; the viewer of the
// live keys; the text screen the window shows while the adapter is in text mode.
struct Surface {
  std::unique_ptr<Window> window;
  std::unique_ptr<TerminalVideo> in_terminal;
  std::unique_ptr<Viewer> viewer;
  TextScreen text;
  std::unique_ptr<StdoutCopy> stdout_copy;
};

// The viewer's keys at the start, broken at spaces to the terminal's width (80 columns when
// standard error is no terminal).
void say_keys(const Program& program, host::Surface where) {
  std::size_t columns = 80;
#ifndef _WIN32
  winsize ws{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col >= 40) columns = ws.ws_col;
#endif
  const std::string prefix = pc::program_name() + ": ";
  const std::string text = prefix + "keys: " + viewer_hint(where) + "; " + program.other_keys;
  // The lines after the first are indented by four, within the same width.
  pc::say("%s", wrapped(text, 4, columns - 1 - 4).substr(prefix.size()).c_str());
}

// Opens the window (or, without a display, the terminal's picture) as the options ask, each
// said on standard error.
void open_surface(const Options& o, const Program& program, const std::vector<std::uint32_t>& icon, Surface& s) {
  std::string error;
  const bool virtual_time = o.fast;
  if (o.video == Video::window || (o.video == Video::automatic && !virtual_time)) {
    s.window = Window::open({o.fullscreen, o.integer_scale}, error);
    if (s.window) s.window->set_icon(icon, kIconSize);
    std::string why;
    if (!s.window && o.video == Video::automatic) s.in_terminal = TerminalVideo::open(STDOUT_FILENO, environ, why);
    if (!s.window)
      pc::say("no display (%s); %s", error.c_str(),
                   s.in_terminal ? "showing the picture in the terminal" : "running without a window");
    if (s.window) say_keys(program, kWindow);
  } else if (o.video == Video::terminal) {
    s.in_terminal = TerminalVideo::open(STDOUT_FILENO, environ, error);
    if (!s.in_terminal) pc::say("no picture in the terminal (%s)", error.c_str());
  }
  if (s.window) s.viewer = std::make_unique<Viewer>(kWindow, !virtual_time, false, Viewer::snapshot_here, program.other_keys);
  // In the terminal the viewer's keys work in real time; what they do is told on the picture,
  // standard error being the same terminal as a rule.
  if (s.in_terminal && !virtual_time) {
    s.viewer = std::make_unique<Viewer>(kTerminal, true, isatty(STDERR_FILENO) != 0, Viewer::snapshot_here,
                                       program.other_keys);
    say_keys(program, kTerminal);
  }
  // While the adapter is in text mode the window shows what the program writes (the device
  // menu above all) as a text screen; standard output gets the same bytes as ever.
  if (s.window) s.stdout_copy = std::make_unique<StdoutCopy>(s.text, [&s] {
    if (s.window) s.window->wake();
  });
}

// The closing line is printed in text mode: the picture and the progress bar make way for it
// first. For each program load (which clears the hook).
void make_way_for_text(Surface& s, Outputs& out) {
  if (!s.in_terminal && !out.progress) return;
  pc::set_text_mode_hook([&s, &out] {
    if (s.in_terminal) s.in_terminal->close();
    if (out.progress) out.progress->make_way();
  });
}

std::vector<std::string> own_data_dirs(const Program& p) { return {p.data_dirs.begin(), p.data_dirs.end()}; }

// The machine's setup of a run from the program's start.
MachineRun::Setup setup_from_start(const Options& o, const Program& program, std::vector<SoundSink*> sinks) {
  MachineRun::Setup setup;
  setup.time = o.fast ? pc::TimeKind::virtual_time : pc::TimeKind::real;
  setup.sound.real_time = !o.fast;
  setup.sound.sinks = std::move(sinks);
  setup.keys = scripted_keys(o);
  setup.after_load = [&o] { set_up_kit(o); };
  setup.end_ns = o.end_ns;
  setup.data_dirs = own_data_dirs(program);
  return setup;
}

// The run in virtual time, on this thread: every frame to the outputs and the window or the
// terminal's picture; `loaded` once the program is loaded. The exit code.
int run_in_virtual_time(const Options& o, const Program& program, const std::vector<char*>& argv, Surface& s,
                        Outputs& out, const std::function<void()>& loaded) {
  MachineRun machine(setup_from_start(o, program, out.sound_sinks()));
  loaded();
  out.add_to(machine.frames());
  std::unique_ptr<FrameSink> shown;
  if (s.in_terminal) {
    shown = std::make_unique<TerminalInVirtualTime>(*s.in_terminal);
  } else if (s.window) {
    shown = std::make_unique<WindowInVirtualTime>(*s.window, *s.viewer, [&s] { window_gone(*s.window); });
  }
  if (shown) machine.frames().add(*shown);
  make_way_for_text(s, out);
  machine.hook_frames();
  // The device menu waits with the clock standing still: the window is handled meanwhile.
  if (s.window) {
    pc::set_key_wait_hook([&s] {
      s.window->set_text(pc::adapter().graphics() ? std::vector<std::string>() : s.text.lines());
      if (!s.viewer->pump(*s.window)) window_gone(*s.window);
    });
  }
  const int code = machine.main(program, argv);
  if (out.progress) out.progress->finish();
  return code;
}

// The viewer's keys typed in the terminal, for the thread that shows its picture. A letter is
// the program's until the picture is up (P chooses at the device menu).
class TypedKeys {
 public:
  void offer(Terminal& terminal, HandOver& hand_over) {
    terminal.offer_keys([this, &hand_over](const std::string& name) {
      const ViewerKey* k = viewer_key(name, false, kTerminal);
      if (!k || (name.size() == 1 && !picture_up.load())) return false;
      {
        std::lock_guard lock(mutex_);
        typed_.push_back(k->action);
      }
      hand_over.poke();
      return true;
    });
  }
  std::vector<ViewerAction> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(typed_, {});
  }
  std::atomic<bool> picture_up{false};

 private:
  std::mutex mutex_;
  std::vector<ViewerAction> typed_;
};

// The window in a live run, until the show ends: this thread sleeps until a changed frame, a
// window event or the end of the show wakes it. `graphics`: whether the picture shown is a
// graphics mode's (a replay, whose frames are held back, leaves it as the run before had it).
void show_in_window(Surface& s, HandOver& hand_over, LiveLoop& loop, bool& graphics) {
  auto front = std::make_unique<pc::vga::Frame>();
  for (;;) {
    if (!s.viewer->pump(*s.window, true)) window_gone(*s.window);
    const HandOver::Taken taken = hand_over.take(front);
    if (taken == HandOver::Taken::end) return;
    if (taken == HandOver::Taken::frame) {
      graphics = front->graphics;
      if (graphics) s.text.clear();  // a mode set clears the screen
      s.window->present(*front);
    }
    s.window->set_text(graphics ? std::vector<std::string>() : s.text.lines());
    loop.seek(s.viewer->take_seek());
  }
}

// The terminal's picture in a live run, until the show ends.
void show_in_terminal(Surface& s, HandOver& hand_over, LiveLoop& loop, TypedKeys& typed) {
  auto front = std::make_unique<pc::vga::Frame>();
  const auto due = [&s] { return s.in_terminal->due(); };
  for (;;) {
    // A frame the terminal is not ready for stays handed over, where newer ones replace it,
    // until the spacing has passed. A resize (SIGWINCH) cannot wake this thread, so a quarter
    // of a second is the longest it sleeps.
    const auto backstop = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    auto until = s.in_terminal->due() ? backstop : std::min(backstop, s.in_terminal->next_due());
    if (s.viewer) until = std::min(until, s.viewer->next_change());
    const HandOver::Taken taken = hand_over.take(front, until, due);
    if (taken == HandOver::Taken::end) return;
    if (taken == HandOver::Taken::frame) {
      s.in_terminal->present(*front);
      typed.picture_up = front->graphics;
    }
    s.in_terminal->refresh();
    if (!s.viewer) continue;
    s.viewer->act(typed.take(), *front);
    s.in_terminal->set_signs(s.viewer->signs());
    loop.seek(s.viewer->take_seek());
  }
}

// A live run: the program on a thread of its own while this one shows the frames handed over
// and carries out the viewer's keys, seeks through the live loop; the exit code.
int run_live(const Options& o, const Program& program, const std::vector<char*>& argv, Surface& s, Outputs& out,
             HandOver& hand_over, TypedKeys& typed, const std::function<void()>& loaded) {
  // What a replay prints up to the step sought went out in the run before.
  MutedStdout replay_output;
  std::vector<SoundSink*> sound_sinks = out.sound_sinks();
  bool graphics = false;
  LiveLoop loop(program, o.start_ns);
  LiveLoop::Surface live;
  live.live_setup = [&] { return setup_from_start(o, program, sound_sinks); };
  live.replay_setup = [&](LiveLoop::Keys replayed) {
    MachineRun::Setup setup = lead_in_setup(sound_sinks, scripted_keys(o), std::move(replayed), [&o] { set_up_kit(o); });
    setup.end_ns = o.end_ns;
    setup.data_dirs = own_data_dirs(program);
    return setup;
  };
  live.begin = [&](MachineRun& run, bool leading) {
    loaded();
    out.add_to(run.frames());
    // Held back while a replay leads in: a live output shows no frame before the step sought.
    hand_over.begin();
    hand_over.hold(leading);
    if (s.window || s.in_terminal) run.frames().add(hand_over);
    make_way_for_text(s, out);
  };
  live.arrived = [&] {
    pc::go_real_time();
    audio::go_live();
    replay_output.unmute();
    hand_over.hold(false);
  };
  live.run = [&](MachineRun& run) {
    int code = 0;
    pc::start_real_time();
    // The clock's thread stops on every way out, a show's thread the system refused included,
    // before the run (and the frame hook the clock reads) goes.
    struct RealTime {
      ~RealTime() { pc::stop_real_time(); }
    } real_time;
    std::thread show([&] {
      code = run.main(program, argv);
      // The show opens the sound device from here; SDL frees its per-thread data (the error
      // text) by itself only for threads it made.
      if (sdl::loaded()) SDL_TLSCleanup();
      hand_over.end();
    });
    if (s.window) {
      show_in_window(s, hand_over, loop, graphics);
    } else if (s.in_terminal) {
      show_in_terminal(s, hand_over, loop, typed);
    }
    show.join();
    return code;
  };
  live.seeking = [&](std::int64_t) {
    replay_output.mute();
    if (s.viewer) s.viewer->end_pause();
    // The replay records the sound file afresh from time 0: only the last one is left (a pipe
    // goes on from where it was).
    sound_sinks.clear();
    if (out.wav) {
      out.wav->restart();
      sound_sinks.push_back(out.wav.get());
    }
  };
  live.tell = [&](const std::string& sign) {
    if (s.viewer) s.viewer->tell(sign);
  };
  return loop.run(live);
}

// The program with everything the host shows and records: the outputs prepared, the surface
// opened, the run in virtual time or live, the outputs finished; the exit code.
int play(const Options& o, const Program& program, char* argv0) {
  // Drawn before anything of the run is in place: it loads the program for itself.
  const bool wants_window = o.video == Video::window || (o.video == Video::automatic && !o.fast);
  const std::vector<std::uint32_t> icon = wants_window && program.icon ? program.icon() : std::vector<std::uint32_t>();
  // What a video file's progress bar counts to and its size is estimated for: where the program
  // ends by itself, else --end; -1 when neither is known.
  const std::int64_t length_ns = program.length_ns > 0 ? program.length_ns : o.end_ns;
  Outputs out(o);
  if (const int refused = out.prepare(o, length_ns)) return refused;

  SdlQuit sdl_quit;
  Surface surface;
  open_surface(o, program, icon, surface);
  // A live run plays on the SDL device; a run in virtual time on none.
  audio::set_device(o.fast ? nullptr : &audio::sdl_device());

  // Before the terminal, whose reader hands them the keys typed until its end.
  HandOver hand_over(surface.window ? std::function<void()>([&surface] { surface.window->wake(); }) : nullptr);
  TypedKeys typed;
  SignalWatch signals;
  // Standard input's keys are read from the first program load on: one read before it would
  // reach a machine the load then replaces.
  std::optional<Terminal> terminal;
  const std::function<void()> read_keys = [&] {
    if (terminal) return;
    terminal.emplace(true);
    if (surface.viewer && surface.in_terminal) typed.offer(*terminal, hand_over);
    g_terminal.store(&*terminal);
  };
  Window::on_lost_display(display_lost);
  std::vector<char*> argv{argv0};
  for (const std::string& arg : o.positional) argv.push_back(const_cast<char*>(arg.c_str()));

  RunEnd end(surface.window, surface.in_terminal, out.wav);
  int code = o.fast ? run_in_virtual_time(o, program, argv, surface, out, read_keys)
                    : run_live(o, program, argv, surface, out, hand_over, typed, read_keys);
  out.shots.report_missed(pc::now_ns());
  const bool sound_ok = end.finish(!failed(code));
  if (terminal) terminal->restore();
  std::fflush(stdout);
  // A run the program did not end with its own last words (Ctrl-C or a closed window at the
  // device menu) leaves the terminal's prompt a line of its own.
  if (code != 0 || g_window_closed) pc::end_open_line();
  // A signal after the show's end (SIGPIPE from its closing line) still counts.
  if (code == 0) code = signals.exit_code();
  return out.finish(o, code, sound_ok);
}

}  // namespace

int run(int argc, char** argv, const Program& program) {
  pc::set_program_name(program.name);
  pc::watch_stdout();
  const auto refuse = [&](const std::string& error) {
    pc::say("%s", error.c_str());
    std::fprintf(stderr, "Try '%s --help' for more information.\n", program.name);
    return kExitUsage;
  };
  std::string error;
  const auto parsed = parse_options(argc, argv, error, program.options_not_taken);
  if (!parsed) return refuse(error);
  const Options& o = *parsed;
  if (o.help) {
    std::fputs(usage({program.name, program.arguments, program.summary, program.arguments_help, program.exit_codes,
                      program.other_keys, program.options_not_taken})
                   .c_str(),
               stdout);
    return 0;
  }
  if (o.version) {
    std::printf("%s %s\n", program.name, program.version ? program.version : GLIMO_VERSION);
    return 0;
  }
  ArgumentCheck arguments;
  if (program.check_arguments) {
    arguments = program.check_arguments(o.positional);
  } else if (!*program.arguments && !program.first_argument_is_a_file && !o.positional.empty()) {
    arguments.error = "no arguments are taken, not " + pc::quoted(o.positional[0]);
  }
  if (!arguments.error.empty()) return refuse(arguments.error);
  std::vector<NamedOutput> outputs;
  if (!o.wav_path.empty()) outputs.push_back({"--wav", o.wav_path});
  for (const Screenshot& s : o.screenshots) outputs.push_back({"--screenshot", s.path});
  if (!o.trace_ports_path.empty()) outputs.push_back({"--trace-ports", o.trace_ports_path});
  if (!o.video_file.empty()) outputs.push_back({"--video-file", o.video_file});
  std::string tune;
  if (program.first_argument_is_a_file && !o.positional.empty()) {
    tune = o.positional[0];
  } else if (program.default_tune && o.positional.empty()) {
    tune = find_data_file(program.default_tune, std::string::npos, own_data_dirs(program));
  }
  if (const std::string clash = check_outputs(outputs, tune); !clash.empty()) {
    pc::say("%s", clash.c_str());
    return kExitUsage;
  }
  for (const std::string& warning : arguments.warnings) pc::say("%s", warning.c_str());
  try {
    return play(o, program, argv[0]);
  } catch (const std::system_error& e) {
    // A thread of the host's own could not be made; everything begun is undone on the way here.
    pc::say("%s", e.what());
    return kExitOsError;
  }
}

}  // namespace app
