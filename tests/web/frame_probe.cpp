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
#include <vector>

#include "host/files/paths.h"
#include "host/files/wav.h"
#include "host/sdl/audio.h"
#include "pc/data_files.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/sound.h"
#include "pc/vga.h"
#include "show/showmain.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: frame_probe OUTDIR [--frame=N]... [--key=NS:CODE]... [--] [TUNE [MIXRATE [VOLUME]]]\n");
  return 64;
}

// FNV-1a over 32-bit values; a frame that repeats the last one adds only a mark.
void add_frame(std::uint64_t& h, const std::vector<std::uint32_t>& picture, std::vector<std::uint32_t>& last) {
  if (picture == last) {
    h = (h ^ 0x5A5A5A5Au) * 0x100000001b3ull;
    return;
  }
  for (const std::uint32_t v : picture) h = (h ^ v) * 0x100000001b3ull;
  last = picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string dir = argv[1];
  std::vector<std::int64_t> wanted;
  std::vector<char*> show_argv{argv[0]};
  pc::load_program(pc::TimeKind::virtual_time);
  pc::sound::install(&host::audio::card());
  pc::set_data_file_resolver(host::find_data_file);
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
      pc::schedule_key(std::atoll(a + 6), std::atoi(colon + 1));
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
  host::WavFile sound(dir + "/sound.wav");
  host::audio::configure({false, false, {&sound}});

  auto composed = std::make_unique<pc::vga::Frame>();
  std::vector<std::uint32_t> picture(std::size_t(pc::vga::kWidth) * pc::vga::kHeight);
  std::vector<std::uint32_t> last_picture;
  std::uint64_t hash = 0xcbf29ce484222325ull;
  std::int64_t frames = 0;
  std::size_t next_wanted = 0;
  pc::set_frame_hook([&](std::int64_t frame, const pc::vga::Adapter& vga) {
    host::audio::advance_to(pc::frame_start_ns(frame));
    vga.compose(*composed);
    composed->to_rgb(picture.data());
    add_frame(hash, picture, last_picture);
    ++frames;
    for (; next_wanted < wanted.size() && wanted[next_wanted] <= frame; ++next_wanted) {
      if (wanted[next_wanted] != frame) continue;  // before the hook was set: never composed
      for (const std::uint32_t v : picture) {
        const unsigned char le[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
        std::fwrite(le, 1, 4, frames_out);
      }
    }
  });

  int code = 0;
  try {
    showmain(int(show_argv.size()), show_argv.data());
  } catch (const pc::ExitRequest& e) {
    code = e.code;
  }
  std::fflush(stdout);
  host::audio::advance_to(pc::now_ns());
  pc::set_frame_hook(nullptr);
  host::audio::shutdown();
  const bool sound_ok = sound.finish();
  const bool frames_ok = std::fclose(frames_out) == 0 && sound_ok;

  std::FILE* report = std::fopen((dir + "/report.txt").c_str(), "w");
  if (!report || !frames_ok) return 73;
  std::fprintf(report, "frames %lld\nhash %016llx\nend_ns %lld\nexit %d\n", static_cast<long long>(frames),
               static_cast<unsigned long long>(hash), static_cast<long long>(pc::now_ns()), code);
  return std::fclose(report) == 0 ? 0 : 73;
}
