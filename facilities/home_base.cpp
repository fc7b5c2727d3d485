#include "facilities/home_base.h"

#include <cstddef>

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

int32_t GetBaseStageRoomCount() {
  if (BaseStage >= 3) return 7;
  return BaseStage == 2 ? 5 : 3;
}
