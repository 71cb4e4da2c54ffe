// The fuzz target's seeds besides the default tune: the modules the kit's tests build, good
// and bad, written into the directory named on the command line.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/modwriter.h"

// Builds one tone module in memory, varies its length, effect, signature or restart position, or
// cuts and overwrites its bytes, and writes each result as a separate seed file.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 64;
  }
  const std::string dir = argv[1];
  using modwriter::Module;
  auto put = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    modwriter::write_file(dir + "/" + name, bytes);
  };
  const Module tone = modwriter::tone_module();
  const auto bytes = modwriter::to_bytes(tone);
  put("tone.mod", bytes);
  put("positions.mod", modwriter::to_bytes(modwriter::tone_module(12)));
  // In the MOD format effects Ah, 5h and 6h all slide the volume, the last two while a portamento
  // or vibrato continues.
  put("slide.mod", modwriter::to_bytes(modwriter::tone_module(2, 0xA, 0x0F)));
  put("portamento.mod", modwriter::to_bytes(modwriter::tone_module(2, 0x5, 0x0F)));
  put("vibrato.mod", modwriter::to_bytes(modwriter::tone_module(2, 0x6, 0x0F)));
  for (const char* sig : {"M!K!", "FLT4", "4CHN", "M&K!", "8CHN"}) {
    Module m = tone;
    std::copy_n(sig, 4, m.signature.begin());
    if (std::string(sig) == "8CHN") m.channels = 8;
    // Names the two M signatures by their second character, keeping ! and & out of file names:
    // M&K! gives sig_mand.mod.
    put(std::string("sig_") + (sig[0] == 'M' ? (sig[1] == '!' ? "mbang" : "mand") : sig) + ".mod", modwriter::to_bytes(m));
  }
  Module restart = modwriter::tone_module(4);
  restart.restart = 2;
  put("restart.mod", modwriter::to_bytes(restart));
  put("truncated.mod", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 2));
  // 1084 bytes end just after the signature at offset 1080, so no pattern data follows.
  put("header_only.mod", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 1084));
  auto other = bytes;
  // The 17 characters fit in the 20-byte title, so the signature stays intact behind another
  // format's opening.
  std::copy_n("Extended Module: ", 17, other.begin());
  put("other_format.mod", other);
  return 0;
}
