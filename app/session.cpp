// One run of the program. Virtual time (--fast) runs the show on this thread, delivering every
// frame boundary to the recorder: audio into the WAV file, screenshots, and the window if one
// is open. Real time runs the show on a thread of its own while this thread presents frames
// and handles the window; the timer thread of the modelled PC paces both.
#include "app/session.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/audio.h"
#include "host/options.h"
#include "host/paths.h"
#include "host/png.h"
#include "host/terminal.h"
#include "host/terminal_video.h"
#include "host/window.h"
#include "modkit/modkit.h"
#include "pc/data_files.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/port_trace.h"
#include "pc/program.h"
#include "pc/sound.h"
#include "pc/vga.h"
#include "show/showmain.h"

#ifndef GLIMO_VERSION
#define GLIMO_VERSION "0"
#endif

namespace app {

using namespace host;

namespace {

std::atomic<int> g_signal{0};
extern "C" void on_signal(int sig) { g_signal.store(sig); }

constexpr int kExitInterrupted = 130;
constexpr int kExitNoScreenshot = 73;  // a picture asked for could not be written (EX_CANTCREAT)

// Runs the show's main; returns the code it exits with.
int run_show(std::vector<char*> argv) {
  try {
    showmain(int(argv.size()), argv.data());
  } catch (const pc::ExitRequest& e) {
    return e.code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glimo: %s\n", e.what());
    return 70;
  }
}

// Screenshots waiting for their frame: the picture shown at time t is the frame latched at
// the last boundary at or before t.
class Screenshots {
 public:
  explicit Screenshots(std::vector<Screenshot> shots) : shots_(std::move(shots)) {
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const Screenshot& a, const Screenshot& b) { return a.at_ns < b.at_ns; });
  }
  bool due(std::int64_t frame) const {
    return next_ < shots_.size() && shots_[next_].at_ns < pc::frame_start_ns(frame + 1);
  }
  void take(std::int64_t frame, const std::uint32_t* picture) {
    while (due(frame)) {
      std::string error;
      if (!write_png(shots_[next_].path, picture, error)) {
        std::fprintf(stderr, "glimo: %s\n", error.c_str());
        failed_ = true;
      }
      ++next_;
    }
  }
  void report_missed(std::int64_t end_ns) const {
    for (std::size_t i = next_; i < shots_.size(); ++i)
      std::fprintf(stderr, "glimo: no screenshot %s: the program ended at %.3f s, before %.3f s\n",
                   shots_[i].path.c_str(), double(end_ns) / 1e9, double(shots_[i].at_ns) / 1e9);
  }
  // A screenshot that fell due could not be written. (One after the end is only reported.)
  bool failed() const { return failed_; }

 private:
  std::vector<Screenshot> shots_;
  std::size_t next_ = 0;
  bool failed_ = false;
};

// Real time: the newest frame snapshot, handed from the show's thread to this one.
struct FrameMailbox {
  std::mutex mutex;
  std::condition_variable ready;
  std::unique_ptr<pc::vga::Snapshot> pending = std::make_unique<pc::vga::Snapshot>();
  bool fresh = false;
  bool graphics = false;  // the pending frame's: text mode leaves the terminal to the text
  bool show_done = false;
};

// Turns SIGINT/SIGTERM into an orderly end of the show.
class SignalWatch {
 public:
  SignalWatch() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &old_int_);
    sigaction(SIGTERM, &sa, &old_term_);
    sigaction(SIGHUP, &sa, &old_hup_);  // the terminal closed
    thread_ = std::thread([this] {
      while (!stop_.load()) {
        if (const int sig = g_signal.exchange(0)) pc::request_exit(sig == SIGINT ? kExitInterrupted : 128 + sig);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~SignalWatch() {
    stop_.store(true);
    thread_.join();
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
    sigaction(SIGHUP, &old_hup_, nullptr);
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
  struct sigaction old_int_ {}, old_term_ {}, old_hup_ {};
};

}  // namespace

int run(int argc, char** argv) {
  std::string error;
  const auto parsed = parse_options(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "glimo: %s\nTry 'glimo --help' for more information.\n", error.c_str());
    return 64;
  }
  const Options& o = *parsed;
  if (o.help) {
    std::fputs(usage("glimo").c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("glimo %s\n", GLIMO_VERSION);
    return 0;
  }

  std::unique_ptr<pc::PortTraceWriter> port_trace;
  if (!o.trace_ports_path.empty() && !(port_trace = pc::PortTraceWriter::open(o.trace_ports_path, error))) {
    std::fprintf(stderr, "glimo: %s\n", error.c_str());
    return kExitNoScreenshot;
  }

  const bool virtual_time = o.fast;
  pc::load_program(virtual_time ? pc::TimeKind::virtual_time : pc::TimeKind::real);
  pc::sound::install(&audio::card());
  pc::set_data_file_resolver(find_data_file);

  std::unique_ptr<Window> window;
  std::unique_ptr<TerminalVideo> in_terminal;
  if (o.video == Video::window || (o.video == Video::automatic && !virtual_time)) {
    window = Window::open(error);
    std::string why;
    if (!window && o.video == Video::automatic) in_terminal = TerminalVideo::open(STDOUT_FILENO, environ, why);
    if (!window)
      std::fprintf(stderr, "glimo: no display (%s); %s\n", error.c_str(),
                   in_terminal ? "showing the picture in the terminal" : "running without a window");
  } else if (o.video == Video::terminal) {
    in_terminal = TerminalVideo::open(STDOUT_FILENO, environ, error);
    if (!in_terminal) std::fprintf(stderr, "glimo: no picture in the terminal (%s)\n", error.c_str());
  }
  // The closing line is printed in text mode: the picture makes way for it first.
  if (in_terminal) pc::set_text_mode_hook([&] { in_terminal->close(); });

  SignalWatch signals;
  Terminal terminal(true);
  audio::configure({!virtual_time, true, o.wav_path});
  if (o.separation) modkit::set_stereo_separation(*o.separation);
  for (std::int64_t at : o.keys_at_ns) pc::schedule_key(at, ' ');

  std::vector<char*> show_argv{argv[0]};
  for (const std::string& arg : o.positional) show_argv.push_back(const_cast<char*>(arg.c_str()));

  Screenshots shots(o.screenshots);
  std::vector<std::uint32_t> picture(pc::vga::kWidth * pc::vga::kHeight);
  auto frame_picture = std::make_unique<pc::vga::Frame>();
  int code = 0;

  if (virtual_time) {
    auto last_present = std::chrono::steady_clock::now();
    pc::set_frame_hook([&](std::int64_t frame, const pc::vga::Adapter& vga) {
      audio::advance_to(pc::frame_start_ns(frame));
      const bool shot = shots.due(frame);
      const auto now = std::chrono::steady_clock::now();
      const bool show = window && now - last_present >= std::chrono::milliseconds(16);
      const bool draw = in_terminal && vga.graphics() && in_terminal->due();
      if (!shot && !show && !draw) return;
      vga.compose(*frame_picture);
      frame_picture->to_rgb(picture.data());
      shots.take(frame, picture.data());
      if (draw) in_terminal->present(picture.data());
      if (show) {
        window->present(picture.data());
        last_present = now;
        if (!window->pump_events()) pc::request_exit(kExitInterrupted);
      }
    });
    code = run_show(show_argv);
    audio::advance_to(pc::now_ns());
  } else {
    FrameMailbox mailbox;
    if (window || in_terminal || !o.screenshots.empty()) {
      pc::set_frame_hook([&](std::int64_t frame, const pc::vga::Adapter& vga) {
        if (shots.due(frame)) {
          vga.compose(*frame_picture);
          frame_picture->to_rgb(picture.data());
          shots.take(frame, picture.data());
        }
        if (!window && !in_terminal) return;
        {
          std::lock_guard lock(mailbox.mutex);
          vga.snapshot(*mailbox.pending);
          mailbox.graphics = vga.graphics();
          mailbox.fresh = true;
        }
        mailbox.ready.notify_one();
      });
    }
    pc::start_real_time();
    std::thread show([&] {
      code = run_show(show_argv);
      std::lock_guard lock(mailbox.mutex);
      mailbox.show_done = true;
      mailbox.ready.notify_one();
    });
    if (window || in_terminal) {
      auto front = std::make_unique<pc::vga::Snapshot>();
      std::vector<std::uint32_t> shown(picture.size());
      for (;;) {
        bool fresh = false, graphics = false;
        {
          // A frame the terminal is not ready for stays in the mailbox, where newer ones replace it.
          const bool take = window || in_terminal->due();
          std::unique_lock lock(mailbox.mutex);
          mailbox.ready.wait_for(lock, std::chrono::milliseconds(10),
                                 [&] { return (take && mailbox.fresh) || mailbox.show_done; });
          if (mailbox.show_done) break;
          if (take && mailbox.fresh) {
            std::swap(front, mailbox.pending);
            graphics = mailbox.graphics;
            mailbox.fresh = false;
            fresh = true;
          }
        }
        if (fresh) {
          pc::vga::compose(*front, shown.data());
          if (window) window->present(shown.data());
          if (in_terminal && graphics) in_terminal->present(shown.data());
        }
        if (in_terminal) in_terminal->refresh();
        if (window && !window->pump_events()) pc::request_exit(kExitInterrupted);
      }
    }
    show.join();
    pc::stop_real_time();
  }

  shots.report_missed(pc::now_ns());
  if (code == 0 && shots.failed()) code = kExitNoScreenshot;
  pc::set_frame_hook(nullptr);
  pc::set_text_mode_hook(nullptr);
  audio::shutdown();
  window.reset();
  in_terminal.reset();
  terminal.restore();
  std::fflush(stdout);
  return code;
}

}  // namespace app
