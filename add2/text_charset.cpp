// The current character set: the ROM sets of the video BIOS and the font file.
#include <cstdio>
#include <string>

#include "add2/text.h"
#include "pc/data_files.h"
#include "pc/dos.h"
#include "pc/program.h"

const std::uint8_t* CharAdd = nullptr;
std::uint16_t CharOff = 0;
std::int16_t YFont = 0;

namespace {

const pc::ResetAtLoad kReset{[] {
  CharAdd = nullptr;
  CharOff = 0;
  YFont = 0;
}};

}  // namespace

void GetCharSet(std::int16_t n, std::int16_t yf) {
  YFont = yf;
  pc::Regs r;
  r.ax = 0x1130;  // character generator: get font information
  r.bx = std::uint16_t((n & 0xFF) << 8);
  pc::int10h(r);
  CharAdd = pc::rom_segment(r.es);
  CharOff = r.bp;
}

void LoadFont(const char*, std::uint8_t* buf) {
  // The name is fixed; the file is looked for where the program's data files are (the current
  // directory first).
  const std::string found = pc::find_data_file("fresno.fnt", 4095);
  std::FILE* f = std::fopen(found.empty() ? "fresno.fnt" : found.c_str(), "rb");
  if (!f) {
    pc::textmode(2);
    std::printf("Exit");
    std::fflush(stdout);
    pc::exit(1);  // the music kit stops the tune at exit (it registered with atexit)
  }
  // Past the end fgetc gives EOF (-1), whose low byte FFh is stored.
  for (int k = 0; k < 4096; ++k) buf[k] = std::uint8_t(std::fgetc(f));
  std::fclose(f);
}
