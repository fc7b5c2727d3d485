// The casino's coin purse (least version until the coin exchange is built).
#pragma once

#include <cstdint>

constexpr int32_t kCasinoPurseMax = 999999;

int32_t GetCasinoPurse();
// Adds coins, capped at the purse's maximum; returns the new count.
int32_t AddCasinoPurse(int32_t coins);
// Sets the coin count, held within 0 and the purse's maximum.
void SetCasinoPurse(int32_t coins);
