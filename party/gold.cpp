#include "party/gold.h"

#include <algorithm>

namespace {
int32_t g_money = 0;
int32_t g_bank_balance = 0;
}  // namespace

int32_t GetMoney() { return g_money; }

int32_t SetMoney(int32_t amount) {
  if (amount < 1 || amount > kMoneyMax) return 0;
  g_money = amount;
  return 1;
}

int32_t AddMoney(int32_t amount, int32_t keep_on_failure) {
  int64_t sum = static_cast<int64_t>(g_money) + amount;
  if (sum <= kMoneyMax) {
    g_money = static_cast<int32_t>(sum);
    return 1;
  }
  if (keep_on_failure == 0) g_money = kMoneyMax;
  return 0;
}

int32_t SubtractMoney(int32_t amount, int32_t keep_on_failure) {
  int64_t rest = static_cast<int64_t>(g_money) - amount;
  if (rest >= 0) {
    g_money = static_cast<int32_t>(rest);
    return 1;
  }
  if (keep_on_failure == 0) g_money = 0;
  return 0;
}

void ClearPartyGold() { g_money = 0; }

int32_t GetBankBalance() { return g_bank_balance; }
void SetBankBalance(int32_t amount) { g_bank_balance = std::clamp(amount, 0, kMoneyMax); }
