// The party's gold and the balance deposited at the bank, each 0 to 99999999.
#pragma once

#include <cstdint>

constexpr int32_t kMoneyMax = 99999999;

int32_t GetMoney();
// Stores an amount of 0-99999999 (1); anything else is refused (0).
int32_t SetMoney(int32_t amount);
// 1 when the sum stays within the maximum; else 0, and the gold becomes the maximum unless
// keep_on_failure is set. A negative amount is refused (0) and changes nothing.
int32_t AddMoney(int32_t amount, int32_t keep_on_failure);
// 1 when the gold covers the amount; else 0, and the gold becomes 0 unless keep_on_failure is
// set. A negative amount is refused (0) and changes nothing.
int32_t SubtractMoney(int32_t amount, int32_t keep_on_failure);

int32_t GetBankBalance();
// Stores the amount held within 0-99999999.
void SetBankBalance(int32_t amount);
// The balance plus the amount (negative to withdraw), held within 0-99999999; returns it.
int32_t AddBankBalance(int32_t amount);
