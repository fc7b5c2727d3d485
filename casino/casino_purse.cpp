#include "casino/casino_purse.h"

#include <algorithm>

namespace {
int32_t g_casino_purse = 0;
bool g_coins_changed = false;
}  // namespace

int32_t GetCasinoPurse() { return g_casino_purse; }

int32_t AddCasinoPurse(int32_t coins) {
  int64_t sum = static_cast<int64_t>(g_casino_purse) + coins;
  g_casino_purse = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kCasinoPurseMax));
  g_coins_changed = true;
  return g_casino_purse;
}

void SetCasinoPurse(int32_t coins) {
  g_casino_purse = std::clamp(coins, 0, kCasinoPurseMax);
  g_coins_changed = true;
}
