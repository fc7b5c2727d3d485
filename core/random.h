// The game's one random generator, behaving like the C runtime it was made with:
// a 15-bit linear congruential generator, values 0 to 32767.
#pragma once

#include <cstdint>

constexpr int32_t kRandMax = 32767;

int32_t GameRand();
void GameSrand(uint32_t seed);
// The generator's state (what the next draw starts from), for the checksum of the game's state.
uint32_t GameRandState();

// The game's chance rule: a draw of rand() % 100 succeeds when it is greater than the bound, so a
// bound of 95 succeeds 4 times in 100.
inline bool DrawBeats(int32_t draw, int32_t bound) { return draw > bound; }
inline bool ChanceAbove(int32_t bound) { return DrawBeats(GameRand() % 100, bound); }
