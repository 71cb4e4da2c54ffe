// The tick effects: a handler on the user timer hook (interrupt 1Ch) that makes the slogan and
// water colours shimmer and bounces the display start of the upper window.
#pragma once

#include <cstdint>

#include "../pc/dos.h"

extern std::int16_t Count;  // ticks since installation, for the program
extern std::int16_t cnt;    // ticks since installation, drives the colours
extern std::int16_t P;      // display start in bytes, 80 to a memory row
extern std::int16_t ADir;   // change of P per tick: +80 or -80
extern pc::InterruptHandler Vect1;  // the 1Ch vector found by TimerOn

void TimerOn();
// Puts back the vector TimerOn found; before any TimerOn it leaves the vector alone.
void TimerOff();
void Timer();
