// The invisible trigger boxes a field map's script places: event areas that start a label, in-map
// exits and doors, treasure chests and the talk boxes around NPCs, with the checks the walk step
// runs and the per-tick exit/door and chest sequences. The set-up commands of event scripts
// follow the records.
//
// x and y are in 8-pixel units (two per map cell). Event-area heights are stored in 8-pixel units
// (the script gives 128-pixel bands); the leader's height arrives in pixels.
#pragma once

#include <array>
#include <cstdint>


constexpr int32_t kEventAreaCount = 64;
constexpr int32_t kMapExitCount = 64;
constexpr int32_t kDoorCount = 32;
constexpr int32_t kChestCount = 32;
constexpr int32_t kChestFlagCount = 256;
constexpr int32_t kNoSound = 255;
constexpr int32_t kDoorObjectFirst = 256;   // door n is map object 256 + n of set 48
constexpr int32_t kDoorObjectSet = 48;
constexpr int32_t kChestAnimeSlot = 84;     // chest n: gimmick n of set 84
// Chest n is shown by sprite-animation instance kChestInstanceFirst + n (world/map_view.h).

struct EventAreaEntry {
  int32_t x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, label = 0, kind = 0;  // kind 0 = free
};

struct MapExitRecord {
  int16_t trigger = 0;
  int16_t x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
  int16_t dx = 0, dy = 0, dz = 0;
  int16_t active = 0;
  int16_t reserved = 0;
  int16_t label = 0;
  int16_t sound = 0;  // effect number, 255 = none
};

struct DoorEntryRecord {
  int16_t trigger = 0;  // always 2
  int16_t x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
  int16_t dx = 0, dy = 0, dz = 0;
  int16_t active = 0;
  int16_t opens = 0;
  int16_t label = 0;
  int16_t sound = 0;
};

struct ChestEntryRecord {
  int16_t x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
  int16_t active = 0;
  int16_t item = 0;     // -1 = gold
  uint16_t flag = 0;    // index into ChestOpenedFlags
  uint32_t gold = 0;
};

struct NpcTalkBoxRecord {
  uint32_t slot = 0;
  uint32_t label = 0;
  uint32_t explicit_box = 0;
  uint32_t width = 0;
  uint32_t depth = 0;
  uint32_t active = 0;
  uint32_t no_turn = 0;
};

struct DoorSequenceState {
  uint8_t door = 0;  // 0 an exit, 1 a door
  uint8_t step = 0;  // 0 idle, 1-4
  uint16_t index = 0;
};

struct ChestSequenceState {
  uint8_t step = 0;  // 0 idle, 1, 2
  uint16_t chest = 0;
  uint16_t counter = 0;
};

extern std::array<EventAreaEntry, kEventAreaCount> EventArea;
extern std::array<MapExitRecord, kMapExitCount> MapExit;
extern std::array<DoorEntryRecord, kDoorCount> DoorEntry;
extern std::array<ChestEntryRecord, kChestCount> ChestEntry;
extern int32_t ChestCount;
// Non-zero once that chest has been emptied; outlives maps and is saved with the game.
extern std::array<uint8_t, kChestFlagCount> ChestOpenedFlags;
extern std::array<NpcTalkBoxRecord, 64> NpcTalkBox;
// The label the previous touch check found (0: nothing touched).
extern uint32_t LastTouchLabel;
extern DoorSequenceState DoorSequence;
extern ChestSequenceState ChestSequence;

// The checks of the walk step: facing direction, x and y in 8-pixel units, z in pixels.
void CheckTouchEvents(int32_t direction, int32_t x, int32_t y, int32_t z);
void CheckDecideEvents(int32_t direction, int32_t x, int32_t y, int32_t z);
// 1 when a trigger box lies one step ahead (the walk step treats it as an obstacle).
int32_t CheckTalkTarget(int32_t direction, int32_t x, int32_t y, int32_t z);
// 1 when a box of that trigger kind fires for the leader at (x, y, z) facing the direction.
int32_t BoxesOverlap(int32_t direction, int32_t x, int32_t y, int32_t z, int32_t kind, int32_t x1,
                     int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);

// Back to a fresh program: tables, chest flags, last label and sequences cleared.
void ResetEventTriggers();

// ---- The trigger commands of event scripts -------------------------------------------------
void SetEventArea(int32_t area, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                  int32_t z2, int32_t label, int32_t kind);
void ClearEventArea(int32_t area);
void SetNpcTalkBox(int32_t unit, int32_t label, int32_t explicit_box, int32_t width, int32_t depth);
void ClearNpcTalkBox(int32_t unit);
void SetMapExit(int32_t exit, int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                int32_t z2, int32_t dx, int32_t dy, int32_t dz, int32_t trigger, int32_t label,
                int32_t sound);
void SetDoor(int32_t door, int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t dz,
             int32_t animation, int32_t label, int32_t opens, int32_t sound);
void OpenDoorCmd(int32_t door);
void CloseDoorCmd(int32_t door);
void SetChest(int32_t flag, int32_t x, int32_t y, int32_t z, int32_t item, int32_t gold);
void ClearEventTables();
int32_t RunDoorSequence();
int32_t RunChestSequence();
