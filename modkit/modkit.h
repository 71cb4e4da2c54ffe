// The MOD playback kit: the five calls the show makes.
#pragma once

#include <cstdint>

void modinit();
void moddevice(std::int16_t* dev);
void modvolume(std::int16_t v1, std::int16_t v2, std::int16_t v3, std::int16_t v4);
void modsetup(const char* md, std::int16_t mode, std::int16_t slide, std::uint16_t mix, std::int16_t dev,
              std::int16_t* stat);
void modstop();
