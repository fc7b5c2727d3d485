// The home base: the fixed tables that price its rooms and stages (the records
// the save file keeps are party/base_rooms), and the base building screen
// (facility kind 7), which extends the base, builds a facility in a free room,
// raises a room's level and demolishes a room.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"
#include "party/base_rooms.h"

constexpr int32_t kBaseFacilityCount = 7;
constexpr int16_t kBaseTopLevel = 3;
constexpr int16_t kBaseTopStage = 3;

struct BaseFacilityInfoRecord {
  const char* name;  // UTF-8; the screen shows it in Big5
  std::array<int32_t, 3> price;  // by the current level: build, raise to 2, raise to 3
  uint16_t required_item;        // must be in the bag (it is not used up); 0 none
};
extern const std::array<BaseFacilityInfoRecord, kBaseFacilityCount> BaseFacilityInfo;

struct BaseStageInfoRecord {
  int32_t usable_rooms;
  int32_t extend_price;  // 0: the stage cannot be extended
};
// Indexed by the stage 1-3 (entry 0 unused).
extern const std::array<BaseStageInfoRecord, 4> BaseStageInfo;

// Where each room lies on the home field map, in cells.
struct MapCell {
  int16_t x, y;
};
extern const std::array<MapCell, kBaseRoomCount> BaseRoomMapCells;

// The screens of the base building.
enum BaseBuildingScreen : int16_t {
  kBaseMenu = 0,
  kBaseExtend = 1,
  kBaseChooseFacility = 2,
  kBaseConfirmFacility = 3,
  kBaseChooseRoom = 4,
  kBaseConfirmRoom = 5,
  kBaseRaise = 6,
  kBaseConfirmRaise = 7,
  kBaseDemolish = 8,
  kBaseConfirmDemolish = 9,
};
constexpr int32_t kDemolishPrice = 10;

// Clears the base block; a new game then has the lodging at level 1 in room 0
// and stage 1.
void InitFacilityState(int32_t new_game);

// The rooms usable at the current stage (3, 5 or 7).
int32_t GetBaseStageRoomCount();
int32_t CanBuildFacility(int32_t facility);
int32_t CountBuildableFacilities();
int32_t CountUsedRooms();
int32_t CountFreeRooms();
// The price of raising the room's facility from its current level (0 for an
// empty room or one at the top level).
int32_t GetRoomRaisePrice(int32_t room);
// The price of extending the current stage, 0 when it cannot be extended.
int32_t GetStageExtendPrice();

int16_t UpdateBaseBuilding();
void DrawBaseBuilding();
void DrawBaseMap(uint16_t* screen_pixels);
void DrawBaseRooms(uint16_t* screen_pixels, int32_t brightness);
void DrawRoomMark(uint16_t* screen_pixels, int32_t room, int32_t brightness);
