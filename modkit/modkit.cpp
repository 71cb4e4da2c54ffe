// Placeholder until the kit is built: no device, nothing plays.
#include "modkit/modkit.h"

void modinit() {}
void moddevice(std::int16_t* dev) { *dev = 255; }
void modvolume(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void modsetup(const char*, std::int16_t, std::int16_t, std::uint16_t, std::int16_t, std::int16_t* stat) { *stat = 1; }
void modstop() {}
