// The party's gold, 0 to 99999999 (the bank balance joins it when the bank is built).
#pragma once

#include <cstdint>

constexpr int32_t kMoneyMax = 99999999;
int32_t GetMoney();
int32_t SetMoney(int32_t amount);
int32_t AddMoney(int32_t amount, int32_t keep_on_failure);
int32_t SubtractMoney(int32_t amount, int32_t keep_on_failure);
// Back to no gold at all (a new game's items; SetMoney refuses 0).
void ClearPartyGold();
