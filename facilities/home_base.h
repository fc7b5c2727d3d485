// The home base: its rooms and stage (least version until the base building is built).
#pragma once

#include <array>
#include <cstdint>

// The home base's seven rooms: facility id (-1 none, 0 the lodging, 1-6 the facility kinds)
// and room level 1-3.
struct BaseRoomEntry {
  int16_t facility_id = -1;
  int16_t level = 0;
};
extern std::array<BaseRoomEntry, 7> BaseRoom;
extern int16_t BaseStage;

void InitFacilityState(int32_t new_game);

// The rooms usable at the current stage (3, 5 or 7).
int32_t GetBaseStageRoomCount();
