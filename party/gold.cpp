/*
 * Keeps the party's gold and bank balance within their limits: gold changes report whether the
 * full amount fitted, while bank changes are simply clamped.
 */
#include "party/gold.h"

#include <algorithm>

#include "core/state_registry.h"

namespace {
// Both are kept within 0-99999999, and every sum is worked in 64 bits so that no amount a caller
// passes can wrap them.
int32_t g_party_gold = 0;
int32_t g_bank_balance = 0;
[[maybe_unused]] const bool kStateListed = ListGameState(g_party_gold, g_bank_balance);

int32_t HeldInRange(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kMoneyMax));
}
}  // namespace

int32_t GetMoney() { return g_party_gold; }

int32_t SetMoney(int32_t amount) {
  // A refused amount leaves the gold as it was; unlike SetBankBalance, nothing is clamped.
  if (amount < 0 || amount > kMoneyMax) return 0;
  g_party_gold = amount;
  return 1;
}

int32_t AddMoney(int32_t amount, int32_t keep_on_failure) {
  if (amount < 0) return 0;
  const int64_t sum = int64_t{g_party_gold} + amount;
  if (sum <= kMoneyMax) {
    g_party_gold = static_cast<int32_t>(sum);
    return 1;
  }
  // Gold 99999990 plus 20 ends at 99999999, yet the result is still 0.
  if (!keep_on_failure) g_party_gold = kMoneyMax;
  return 0;
}

int32_t SubtractMoney(int32_t amount, int32_t keep_on_failure) {
  if (amount < 0) return 0;
  const int64_t rest = int64_t{g_party_gold} - amount;
  if (rest >= 0) {
    g_party_gold = static_cast<int32_t>(rest);
    return 1;
  }
  // Taking 500 from 300 leaves 0 gold, or 300 with keep_on_failure.
  if (!keep_on_failure) g_party_gold = 0;
  return 0;
}

int32_t GetBankBalance() { return g_bank_balance; }

void SetBankBalance(int32_t amount) { g_bank_balance = HeldInRange(amount); }

int32_t AddBankBalance(int32_t amount) {
  // Withdrawing 500 from 300 gives 0, so the shortfall is not reported.
  g_bank_balance = HeldInRange(int64_t{g_bank_balance} + amount);
  return g_bank_balance;
}
