// What the engine and the world call of the town facilities and the casino.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kCasinoPurseMax = 999999;

void InitFacilityState(int32_t new_game);
int32_t GetCasinoPurse();
// Adds coins, capped at the purse's maximum; returns the new count.
int32_t AddCasinoPurse(int32_t coins);

// The home base's seven rooms: facility id (-1 none, 0 the lodging, 1-6 the facility kinds)
// and room level 1-3.
struct BaseRoomEntry {
  int16_t facility_id = -1;
  int16_t level = 0;
};
extern std::array<BaseRoomEntry, 7> BaseRoom;
extern int16_t BaseStage;
