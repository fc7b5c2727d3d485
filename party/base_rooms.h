// The party's home base as the save file keeps it: the stage it has been extended to and what
// stands in each of its seven rooms. The base building screen (facilities/home_base) changes
// them; the field map of the base is put together from them.
#pragma once

#include <array>
#include <cstdint>

// One room: the facility built there (a row of the base's facility table, -1 empty) and its
// level 1-3 (0 when empty).
struct BaseRoomEntry {
  int16_t facility_id = -1;
  int16_t level = 0;
};
constexpr int32_t kBaseRoomCount = 7;
extern std::array<BaseRoomEntry, kBaseRoomCount> BaseRoom;
extern int16_t BaseStage;
