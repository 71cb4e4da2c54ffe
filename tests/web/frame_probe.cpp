// Runs the show in virtual time and writes what it showed and played, without PNG or SDL: a
// hash of every frame, the raw frames asked for, the sound as WAV. Built natively and for
// WebAssembly, both must write the same bytes; the browser test replays a page's run with it.
//
//   frame_probe OUTDIR [--frame=N]... [--key=NS:CODE]... [--] [TUNE [MIXRATE [VOLUME]]]
//
// OUTDIR/frames.raw   the frames asked for, in frame order: 480 rows of 320 0x00RRGGBB values
//                     (little-endian), as composed at that frame boundary
// OUTDIR/sound.wav    the sound output over the whole run
// OUTDIR/report.txt   "frames F", "hash H" (of every frame's pixels in turn), "end_ns T",
//                     "exit C", one a line
// The show's standard output (device menu, closing line) goes to standard output.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/machine_run.h"
#include "host/files/wav.h"
#include "host/sink.h"
#include "pc/machine.h"
#include "pc/vga.h"
#include "show/showmain.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: frame_probe OUTDIR [--frame=N]... [--key=NS:CODE]... [--] [TUNE [MIXRATE [VOLUME]]]\n");
  return 64;
}

// Every frame of the run: a hash of each frame's pixels in turn (FNV-1a over 32-bit values; a
// frame that repeats the last one adds only a mark), and the raw pixels of the frames asked for.
class Probe final : public host::FrameSink {
 public:
  Probe(std::vector<std::int64_t> wanted, std::FILE* out) : wanted_(std::move(wanted)), out_(out) {}
  bool wants(std::int64_t) const override { return true; }
  void frame(std::int64_t index, const pc::vga::Frame& frame, bool) override {
    frame.to_rgb(picture_.data());
    if (picture_ == last_) {
      hash_ = (hash_ ^ 0x5A5A5A5Au) * 0x100000001b3ull;
    } else {
      for (const std::uint32_t v : picture_) hash_ = (hash_ ^ v) * 0x100000001b3ull;
      last_ = picture_;
    }
    ++frames_;
    for (; next_ < wanted_.size() && wanted_[next_] <= index; ++next_) {
      if (wanted_[next_] != index) continue;  // before the hook was set: never composed
      for (const std::uint32_t v : picture_) {
        const unsigned char le[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
        std::fwrite(le, 1, 4, out_);
      }
    }
  }
  std::int64_t frames() const { return frames_; }
  std::uint64_t hash() const { return hash_; }

 private:
  std::vector<std::int64_t> wanted_;
  std::FILE* out_;
  std::vector<std::uint32_t> picture_ = std::vector<std::uint32_t>(std::size_t(pc::vga::kWidth) * pc::vga::kHeight);
  std::vector<std::uint32_t> last_;
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
  std::int64_t frames_ = 0;
  std::size_t next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string dir = argv[1];
  std::vector<std::int64_t> wanted;
  std::vector<char*> show_argv{argv[0]};
  app::MachineRun::Setup setup;
  setup.time = pc::TimeKind::virtual_time;
  bool options = true;
  for (int i = 2; i < argc; ++i) {
    const char* a = argv[i];
    if (options && std::strcmp(a, "--") == 0) {
      options = false;
    } else if (options && std::strncmp(a, "--frame=", 8) == 0) {
      wanted.push_back(std::atoll(a + 8));
    } else if (options && std::strncmp(a, "--key=", 6) == 0) {
      const char* colon = std::strchr(a + 6, ':');
      if (!colon) return usage();
      setup.keys.emplace_back(std::atoll(a + 6), std::atoi(colon + 1));
    } else if (options && a[0] == '-' && a[1] == '-') {
      return usage();
    } else {
      show_argv.push_back(argv[i]);
    }
  }
  std::sort(wanted.begin(), wanted.end());

  std::FILE* frames_out = std::fopen((dir + "/frames.raw").c_str(), "wb");
  if (!frames_out) {
    std::fprintf(stderr, "frame_probe: cannot write in %s\n", dir.c_str());
    return 73;
  }
  std::string error;
  const auto sound = host::WavFile::create(dir + "/sound.wav", error);
  if (!sound) {
    std::fprintf(stderr, "frame_probe: cannot create %s\n", error.c_str());
    return 73;
  }
  setup.sound.real_time = false;
  setup.sound.device_allowed = false;
  setup.sound.sinks = {sound.get()};
  Probe probe(std::move(wanted), frames_out);
  int code = 0;
  std::int64_t end_ns = 0;
  {
    app::MachineRun run(setup);
    run.frames().add(probe);
    run.hook_frames();
    app::Program show;
    show.name = "frame_probe";
    show.main = showmain;
    code = run.main(show, show_argv);
    std::fflush(stdout);
    end_ns = pc::now_ns();
    host::audio::advance_to(end_ns);
  }
  const bool sound_ok = sound->finish(pc::now_ns());
  const bool frames_ok = std::fclose(frames_out) == 0 && sound_ok;

  std::FILE* report = std::fopen((dir + "/report.txt").c_str(), "w");
  if (!report || !frames_ok) return 73;
  std::fprintf(report, "frames %lld\nhash %016llx\nend_ns %lld\nexit %d\n", static_cast<long long>(probe.frames()),
               static_cast<unsigned long long>(probe.hash()), static_cast<long long>(end_ns), code);
  return std::fclose(report) == 0 ? 0 : 73;
}
