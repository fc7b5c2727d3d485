// The party's gold and the balance deposited at the bank, each 0 to 99999999.
#pragma once

#include <cstdint>

constexpr int32_t kMoneyMax = 99999999;
int32_t GetMoney();
int32_t SetMoney(int32_t amount);
int32_t AddMoney(int32_t amount, int32_t keep_on_failure);
int32_t SubtractMoney(int32_t amount, int32_t keep_on_failure);
// Back to no gold at all (a new game's items; SetMoney refuses 0).
void ClearPartyGold();

int32_t GetBankBalance();
// Stores the amount held within 0-99999999.
void SetBankBalance(int32_t amount);
