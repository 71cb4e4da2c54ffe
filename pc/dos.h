// The PC as the show and the drawing library see it: I/O ports, the A000h video window, the
// video BIOS, the timer hook, the keyboard, delay and the C runtime's few services. Every call
// reaches the one modelled machine of pc/machine.h, and every port access, video-memory access
// and wait is a point where a due timer tick or frame capture is delivered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus.h"

namespace pc {

// Port bus (outportb, inportb, outport) and far memory (pokeb, peekb): pc/bus.h.

// Video BIOS, INT 10h. Supported: AX=0013h (mode 13h), AH=00h with AL 0-3 (the text modes),
// and AX=1130h (font pointer in ES:BP; CX = height of the current screen font, 8 in mode 13h
// and 16 in text; DL = rows - 1). Other functions leave the registers as they are.
struct Regs {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, es = 0;
};
void int10h(Regs& r);
// Host view of a ROM segment (C000h): 64 KiB that the video BIOS's tables live in; any other
// segment gives 64 KiB of zeros. This is the flat address that a segment:offset stands for.
const std::uint8_t* rom_segment(std::uint16_t segment);
// Text mode 0 (40 columns) or 2 (80 columns): the display leaves graphics.
void textmode(int mode);

// Interrupt vectors. Only 1Ch, the user timer hook, is wired to anything: the timer calls it
// on every tick. Vectors are plain functions; an interrupt handler here saves nothing itself.
using InterruptHandler = void (*)();
InterruptHandler getvect(int number);
void setvect(int number, InterruptHandler handler);
// CLI / STI: between them no tick runs; a tick that falls due is delivered at `enable`.
void disable();
void enable();

// Waits `ms` milliseconds of the machine's clock; ticks and frames go on meanwhile.
void delay(unsigned ms);

// Keyboard. `kbhit` tells whether a key waits, `getch` waits for one and takes it. A wait that
// no key can ever answer (no window or terminal to type in, input ended, nothing scripted) does
// not hang: getch ends the program at once (or waits for the run's end, when it has one), and
// kbhit asked in virtual time past kKeyPollLimitNs (pc/machine.h) ends it too; both raise
// NoKeyCanCome. `getch_or_eof` is getch for a caller with an answer of its own to that: it
// returns -1 (EOF) instead.
int kbhit();
int getch();
int getch_or_eof();

// The runtime's generator: state = state * 22695477 + 1 (mod 2^32), result bits 16-30.
// State 1 at start; `srand` exists for tests only, the program never reseeds.
int rand();
void srand(std::uint32_t seed);
// The runtime's heap. `malloc` returns nullptr when the request does not fit what is left of
// the heap (or the host refuses it); `free` takes nullptr too. `set_heap_limit` caps the bytes
// the program may hold at once, as a machine with little free memory would; it exists for
// tests only (the default is no cap of its own).
void* malloc(std::size_t bytes);
void free(void* block);
void set_heap_limit(std::size_t bytes);
std::size_t heap_in_use();
// Decimal conversion: leading blanks, an optional sign, digits up to the first other
// character; 0 when there is no number. Wraps like the 32-bit long it returns.
std::int32_t atol(const char* s);

// Ends the program with `code`, from any depth of the show: runs the functions registered with
// `atexit`, the last registered first, then unwinds to the machine's owner.
[[noreturn]] void exit(int code);
void atexit(void (*function)());

// Raised by pc::exit; the host catches it at the top of the show's thread.
struct ExitRequest {
  int code;
};

// Raised by getch and kbhit when the program waits for a key that nothing can send (see above):
// when, on the machine's clock, and whether by polling kbhit (past the limit) or in getch.
struct NoKeyCanCome {
  std::int64_t at_ns;
  bool polling;
};

}  // namespace pc
