// Palette transfer between memory, files and the DAC.
#include <cstdio>

#include "add2/vgamax.h"
#include "pc/dos.h"

void SetPal(const std::uint8_t* p) {
  pc::outportb(0x3C8, 0);
  // The DAC moves to the next colour after every third byte, so one index write serves all 256
  // red, green, blue triples.
  for (int i = 0; i < 768; ++i) pc::outportb(0x3C9, p[i]);
}

void GetColor(std::uint8_t* p) {
  pc::outportb(0x3C7, 0);
  for (int i = 0; i < 768; ++i) p[i] = pc::inportb(0x3C9);
}

void SetColor(std::uint16_t C, std::uint16_t R, std::uint16_t G, std::uint16_t B) {
  pc::outportb(0x3C8, std::uint8_t(C));
  pc::outportb(0x3C9, std::uint8_t(R));
  pc::outportb(0x3C9, std::uint8_t(G));
  pc::outportb(0x3C9, std::uint8_t(B));
}

std::int16_t LoadPal(const char* fname, std::int16_t* p) {
  std::FILE* f = std::fopen(fname, "rb");
  if (!f) return -1;
  // Each byte widens to a 16-bit entry, unlike the byte array SetPal takes; entries past the end
  // of a short file become -1.
  for (int k = 0; k < 768; ++k) p[k] = std::int16_t(std::getc(f));
  std::fclose(f);
  return 0;
}
