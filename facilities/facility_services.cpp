#include "facilities/facility_services.h"

#include <algorithm>

namespace {
int32_t g_casino_purse = 0;
bool g_coins_changed = false;
}  // namespace

std::array<BaseRoomEntry, 7> BaseRoom{};
int16_t BaseStage = 0;

void InitFacilityState(int32_t new_game) {
  BaseRoom.fill(BaseRoomEntry{0, 0});
  BaseStage = 0;
  if (new_game == 0) return;
  BaseRoom[0] = BaseRoomEntry{0, 1};
  for (size_t i = 1; i < BaseRoom.size(); ++i) BaseRoom[i] = BaseRoomEntry{-1, 0};
  BaseStage = 1;
}

int32_t GetCasinoPurse() { return g_casino_purse; }

int32_t AddCasinoPurse(int32_t coins) {
  int64_t sum = static_cast<int64_t>(g_casino_purse) + coins;
  g_casino_purse = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kCasinoPurseMax));
  g_coins_changed = true;
  return g_casino_purse;
}
