// The dungeon floor's chests and floor switches (least version until chests and switches are
// built: the tables the map engine reads, emptied with their sprites).
#pragma once

#include <array>
#include <cstdint>

// Chest n is shown by sprite-animation instance 454 + n, floor switch n by 419 + n.
constexpr int32_t kChestInstanceFirst = 454;
constexpr int32_t kSwitchInstanceFirst = 419;
struct TreasureChestRecord {
  uint8_t state = 0;  // 0 free, 1 closed, 2 opened
  int16_t x = 0, y = 0;    // cell
  int16_t px = 0, py = 0;  // pixel offset
};
extern std::array<TreasureChestRecord, 32> TreasureChest;
struct FloorSwitchRecord {
  uint8_t state = 0;  // 0 free, 1 armed, 2 fired
  int16_t x = 0, y = 0;
};
extern std::array<FloorSwitchRecord, 16> FloorSwitch;
struct SwitchEffectNumber {
  uint8_t kind_plus_one = 0;  // 0 unused
  int32_t x = 0, y = 0;
  uint32_t value = 0;
};
struct SwitchEffectNumbersRecord {
  uint32_t type = 0;
  std::array<SwitchEffectNumber, 6> numbers{};
};
extern SwitchEffectNumbersRecord SwitchEffectNumbers;

void ClearChests();
void InitFloorSwitches();
void FreeFloorSwitches();

// Least versions until chests, switches and damage floors are built: no chest opens, no switch
// fires, no floor hurts.
// 1 when the chest at the cell opened now.
int32_t OpenChestAt(int32_t x, int32_t y);
void RunChestEvent();
// 1 when the switch at the cell fired now.
int32_t TriggerSwitchAt(int32_t x, int32_t y);
// The switch being resolved, -1 none.
int32_t GetTriggeredSwitch();
void RunSwitchEffect();
int32_t CheckDamageFloors();
void UpdateDamageFloorTint();
void ResetDamageFloorTint();
