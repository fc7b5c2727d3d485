// The game's one random generator, behaving like the C runtime it was made with:
// a 15-bit linear congruential generator, values 0 to 32767.
#pragma once

#include <cstdint>

constexpr int32_t kRandMax = 32767;

int32_t GameRand();
void GameSrand(uint32_t seed);
