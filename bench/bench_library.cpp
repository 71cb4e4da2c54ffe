// One figure for each routine that the gallery shows: the time of one typical call on the
// modelled adapter, in the mode the gallery shows it in. docs/library.md quotes these (make
// gallery). Each benchmark's name is BM_Routine/ and the first routine of its gallery page.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "add2/shapes.h"
#include "add2/text.h"
#include "add2/vector.h"
#include "add2/vgamax.h"
#include "pc/data_files.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace {

// Registers one benchmark for each entry of a table of drawing calls, during static
// initialisation, so that they exist by the time the benchmark library runs. A run loads the
// program afresh, sets the entry's video mode and then repeats the entry's call, so only the call
// is timed. Nothing is cleared between iterations: each draws over what the one before left. Text
// entries share a colour callback that returns a constant, which keeps the cost of choosing
// colours out of their figures.
std::int16_t Seven(std::int16_t, std::int16_t, std::int16_t) { return 7; }

struct Routine {
  const char* name;  // the first routine of the gallery's page
  const char* call;  // what one iteration does
  // Called once per run, before the timed loop, so its cost is not in the figure.
  void (*mode)();
  // A plain function pointer, so the lambdas in the table can't capture; what a call needs is
  // local to it or has static storage.
  void (*call_once)();
};

void Rows240() {
  VGAMax();
  // The one step that Rows480 leaves out.
  Line240();
  GetCharSet(6, 16);
}
void Rows480() {
  VGAMax();
  GetCharSet(6, 16);
}
void Linear() {
  pc::Regs r;
  // AH = 0 is the BIOS call that sets a video mode, and AL = 13h selects 320 x 200 in 256 colours
  // with linear addressing.
  r.ax = 0x0013;
  pc::int10h(r);
}
// The routines that read a file find it where the build wrote it.
void Rows240WithData() {
  Rows240();
  // Turns "fresno.fnt" into that name inside the build directory. It stays installed after this
  // function returns, until Run removes it. LoadPal's entry passes a full path instead and so uses
  // plain Rows240.
  pc::set_data_file_resolver([](const std::string& name, std::size_t) { return GLIMO_BUILD_DIR "/" + name; });
}

// 256 colours of three components each make 768 entries; GetColor fills bytes here, while LoadPal
// is given the 16-bit array below.
std::uint8_t Palette[768];
std::int16_t PaletteWords[768];
std::uint8_t Font[65536];

// Static storage matters: the registered benchmarks keep references to these entries and use them
// long after registration. The second string is only a label, so it must be edited by hand when
// the call changes.
const Routine kRoutines[] = {
    {"Print256", "Print256(8, 48, 40 characters, gcol)", Rows240,
     [] { Print256(8, 48, "Print256 draws upright text, 8 pixels a", Seven); }},
    {"WPrint256", "WPrint256(8, 72, a line, gcol)", Rows240, [] { WPrint256(8, 72, "The water's edge", Seven); }},
    {"SPrint256", "SPrint256(16, 56, 16 characters, gcol)", Rows240, [] { SPrint256(16, 56, "It's Fantastic!!", Seven); }},
    {"BPrint256", "BPrint256(32, 64, \"Ball\", gcol)", Rows240, [] { BPrint256(32, 64, "Ball", Seven); }},
    {"PutBall", "PutBall(32, 52, 2)", Rows240, [] { PutBall(32, 52, 2); }},
    {"ScPrint256", "ScPrint256(8, 52, 12 characters, gcol, 5)", Rows240, [] { ScPrint256(8, 52, "TALL LETTERS", Seven, 5); }},
    {"Print3D256", "Print3D256(16, 64, 18 characters, gcol)", Rows240, [] { Print3D256(16, 64, "Raised text stands", Seven); }},
    {"SpPrint", "SpPrint(24, 64, \"Scatter\", gcol)", Rows240, [] { SpPrint(24, 64, "Scatter", Seven); }},
    {"SpChar", "SpChar(24, 80, 'G', gcol, 5, 2, 0)", Rows240, [] { SpChar(24, 80, 'G', Seven, 5, 2, 0); }},
    {"SpPrintD", "SpPrintD(18, 60, 8, 0)", Rows240, [] { SpPrintD(18, 60, 8, 0); }},
    {"LoadFont", "LoadFont(\"fresno.fnt\", buf), the file from the build", Rows240WithData, [] { LoadFont("fresno.fnt", Font); }},
    {"XPoint", "XPoint(130, 150, 15)", Rows240, [] { XPoint(130, 150, 15); }},
    {"ClearMem2", "ClearMem2(42, 80 * 60, 80 * 80 - 1), 20 rows", Rows240, [] { ClearMem2(42, 80 * 60, 80 * 80 - 1); }},
    {"ScrollUp", "ScrollUp(80 * 49, 80 * 48, 80 * 191), with its wait for the retrace", Rows240,
     [] { ScrollUp(80 * 49, 80 * 48, 80 * 191); }},
    {"ScrollDown", "ScrollDown(80 * 239 - 1, 80 * 240 - 1, 80 * 191), with its wait", Rows240,
     [] { ScrollDown(80 * 239 - 1, 80 * 240 - 1, 80 * 191); }},
    {"GetObject", "GetObject(80 * 48 + 4, 80 * 200, 8, 24)", Rows240, [] { GetObject(80 * 48 + 4, 80 * 200, 8, 24); }},
    {"PutObject", "PutObject(80 * 200, 80 * 100 + 20, 8, 24)", Rows240, [] { PutObject(80 * 200, 80 * 100 + 20, 8, 24); }},
    {"CopyMem", "CopyMem(80 * 48 + 2, 80 * 84 + 15, 12, 32)", Rows240, [] { CopyMem(80 * 48 + 2, 80 * 84 + 15, 12, 32); }},
    {"GetColor", "GetColor(pal)", Rows240, [] { GetColor(Palette); }},
    {"SetColor", "SetColor(200, 63, 32, 0)", Rows240, [] { SetColor(200, 63, 32, 0); }},
    {"LoadPal", "LoadPal(\"sunset.pal\", pal), the file from the build", Rows240,
     [] { LoadPal(GLIMO_BUILD_DIR "/sunset.pal", PaletteWords); }},
    {"HLine", "HLine(100, 0, 320, 210), a whole row", Rows240, [] { HLine(100, 0, 320, 210); }},
    {"VLine", "VLine(8, 40, 239, 193), 200 rows", Rows240, [] { VLine(8, 40, 239, 193); }},
    {"Line256", "Line256(160, 140, 255, 180, 9)", Rows240, [] { Line256(160, 140, 255, 180, 9); }},
    {"Box256", "Box256(16, 44, 303, 235, 192)", Rows240, [] { Box256(16, 44, 303, 235, 192); }},
    {"SBox256", "SBox256(24, 60, 103, 95, 31, 19)", Rows240, [] { SBox256(24, 60, 103, 95, 31, 19); }},
    {"Box3D256", "Box3D256(16, 44, 303, 235, 110, 100)", Rows240, [] { Box3D256(16, 44, 303, 235, 110, 100); }},
    {"Box3D480", "Box3D480(20, 96, 299, 459, 44, 37)", Rows480, [] { Box3D480(20, 96, 299, 459, 44, 37); }},
    {"Bar256", "Bar256(24, 166, 39, 225, 42), 16 x 60 pixels", Rows240, [] { Bar256(24, 166, 39, 225, 42); }},
    {"NBox256", "NBox256(20, 48, 299, 195, 128, 188)", Linear, [] { NBox256(20, 48, 299, 195, 128, 188); }},
    {"MBox", "MBox(24, 60, 120, 32)", Linear, [] { MBox(24, 60, 120, 32); }},
    {"LBox", "LBox(24, 56, 60, 128)", Linear, [] { LBox(24, 56, 60, 128); }},
    {"SPoly256", "SPoly256(star, 10, 76), a star of 10 points", Rows240,
     [] {
       // Eleven x, y pairs for 10 points, as the last repeats the first to close the outline. The
       // array is rebuilt on each call because the fill may widen vertical edges in place.
       std::int16_t star[22] = {110, 50, 131, 111, 196, 112, 144, 151, 163, 213, 110, 176,
                                57,  213, 76, 151, 24, 112, 89, 111, 110, 50};
       SPoly256(star, 10, 76);
       benchmark::DoNotOptimize(AreaPoly);
     }},
    {"PPoly256", "PPoly256(hexagon, 6, checker 4 x 4)", Rows240,
     [] {
       static const std::uint8_t kChecker[18] = {4, 4, 79, 79, 20, 20, 79, 79, 20, 20, 20, 20, 79, 79, 20, 20, 79, 79};
       // Closed in the same way: seven pairs for a count of 6.
       std::int16_t hexagon[14] = {90, 60, 159, 100, 159, 180, 90, 220, 21, 180, 21, 100, 90, 60};
       PPoly256(hexagon, 6, kChecker);
     }},
    {"TransPoly", "TransPoly(triangle, 3, 18, 8) and back", Rows240,
     [] {
       static std::int16_t triangle[8] = {10, 90, 40, 50, 60, 110, 10, 90};
       TransPoly(triangle, 3, 18, 8);
       // Undoes the shift, so (10, 90) goes to (28, 98) and back, and coordinates don't drift
       // however many iterations run. The figure therefore covers two calls.
       TransPoly(triangle, 3, -18, -8);
       benchmark::DoNotOptimize(triangle);
     }},
    {"InitVector", "InitVector, three faces of a cube with AddSPoly, four AddLine, PutVector, FreeVector", Rows240,
     [] {
       std::int16_t faces[3][10] = {{100, 80, 200, 80, 200, 180, 100, 180, 100, 80},
                                    {100, 80, 140, 50, 240, 50, 200, 80, 100, 80},
                                    {200, 80, 240, 50, 240, 150, 200, 180, 200, 80}};
       // One entry for each shape added below: 3 faces + 4 lines = 7.
       std::uint8_t kinds[7];
       Vector v{};
       InitVector(&v, 3, 0, 0, 0, 4, 0);
       // Points into this call's stack, so the vector must not outlive the lambda.
       v.order = kinds;
       // The faces get colours 40, 56 and 72.
       for (int f = 0; f < 3; ++f) AddSPoly(&v, faces[f], 4, std::int16_t(40 + 16 * f));
       // The four lines join end to end into a diamond that returns to (90, 222).
       AddLine(&v, 90, 222, 160, 210, 25);
       AddLine(&v, 160, 210, 230, 222, 25);
       AddLine(&v, 230, 222, 160, 234, 25);
       AddLine(&v, 160, 234, 90, 222, 25);
       PutVector(&v);
       FreeVector(&v);
     }},
    {"pts", "pts(a, b) and APoint over a block of 64 x 128", Rows480,
     [] {
       // 128 x 64 = 8,192 pairs of calls per iteration. The rows run from 200 to 327, which is why
       // this entry needs the 480-row mode.
       for (std::int16_t b = 0; b < 128; ++b)
         for (std::int16_t a = 0; a < 64; ++a) APoint(std::int16_t(24 + a), std::int16_t(200 + b), std::int16_t(128 + pts(a, b)));
     }},
    {"BallIn", "BallIn(64, 200, 128), its 1,024 pauses of 1 ms in virtual time", Rows480, [] { BallIn(64, 200, 128); }},
    {"BallOut", "BallOut(64, 200, 0), its pauses in virtual time", Rows480, [] { BallOut(64, 200, 0); }},
};

// The library may call this several times for one benchmark while it settles on an iteration
// count, so the whole setup is repeated here each time.
void Run(benchmark::State& state, const Routine& r) {
  pc::load_program();
  // Has to follow the load, which starts the program's state afresh.
  r.mode();
  for (auto _ : state) {
    r.call_once();
    // Makes the compiler treat memory as read here, so stores made by the call can't be dropped or
    // carried over to the next iteration.
    benchmark::ClobberMemory();
  }
  state.SetLabel(r.call);
  // The resolver is shared by all runs, so it is removed here lest it redirect a later benchmark's
  // files; for modes that set none this changes nothing.
  pc::set_data_file_resolver(nullptr);
}

// The value is unused; the variable exists so that its initialiser runs the registration.
const int kRegistered = [] {
  // The reference is bound to the table's element, not to a copy, so the inner lambda can hold it
  // after the loop ends.
  for (const Routine& r : kRoutines)
    benchmark::RegisterBenchmark((std::string("BM_Routine/") + r.name).c_str(), [&r](benchmark::State& s) { Run(s, r); })
        ->Unit(benchmark::kMicrosecond);
  return 0;
}();

}  // namespace
