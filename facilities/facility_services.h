// What the engine and the world call of the town facilities and the casino.
#pragma once

#include <cstdint>

constexpr int32_t kCasinoPurseMax = 999999;

void InitFacilityState(int32_t new_game);
int32_t GetCasinoPurse();
// Adds coins, capped at the purse's maximum; returns the new count.
int32_t AddCasinoPurse(int32_t coins);
