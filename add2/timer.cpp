// The 1Ch tick handler and its installation. Per tick: 16 slogan entries (196-211) and 15 water
// entries (213-227) of the DAC, then the display start one memory row up or down.
#include "add2/timer.h"

#include "add2/vgamax.h"
#include "pc/program.h"

std::int16_t Count = 0;
std::int16_t cnt = 0;
std::int16_t P = 1280;
std::int16_t ADir = 80;
pc::InterruptHandler Vect1 = nullptr;

namespace {

const pc::ResetAtLoad kReset{[] {
  Count = 0;
  cnt = 0;
  P = 1280;
  ADir = 80;
  Vect1 = nullptr;
}};

}  // namespace

void TimerOn() {
  Vect1 = pc::getvect(0x1C);
  pc::setvect(0x1C, Timer);
}

// Installing a null vector would leave the tick with nothing to call.
void TimerOff() {
  if (Vect1) pc::setvect(0x1C, Vect1);
}

void Timer() {
  ++Count;
  ++cnt;
  const std::uint8_t n = std::uint8_t(cnt);
  for (std::int16_t a = 0; a < 16; ++a) {
    // After 65536 ticks cnt is 0 again; the quotient is then taken as 0.
    const std::int16_t q = cnt == 0 ? 0 : std::int16_t(a / cnt);
    pc::outportb(0x3C8, std::uint8_t(a + 196));
    pc::outportb(0x3C9, std::uint8_t((a + n) ^ n));
    pc::outportb(0x3C9, std::uint8_t(q ^ n));
    pc::outportb(0x3C9, std::uint8_t((a + n) ^ (a - n)));
  }
  for (std::int16_t a = 1; a < 16; ++a) {
    pc::outportb(0x3C8, std::uint8_t(a + 212));
    pc::outportb(0x3C9, 0);
    pc::outportb(0x3C9, 0);
    pc::outportb(0x3C9, std::uint8_t((((a + n) ^ (a - n)) & 0x1F) + 0x20));
  }
  P = std::int16_t(P + ADir);
  if (P > 10240) ADir = -80;
  if (P < 2560) ADir = 80;
  StartOff(std::uint16_t(P));
}
