// What the party's condition machinery and its shadows need of the monsters' units, which the
// monsters keep in their own records: the monsters register the look-ups at start-up (LinkSubsystems).
// Unregistered, there are no monster units.
#pragma once

#include <cstdint>

struct ConditionBlock;

struct MonsterUnitLink {
  int32_t unit_count = 0;
  // The unit's condition block (0 <= unit < unit_count).
  ConditionBlock* (*conditions_of)(int32_t unit) = nullptr;
  bool (*is_active)(int32_t unit) = nullptr;
  // True while the monsters' conditions must not change: a battle on a field map, the giant
  // monster's floor.
  bool (*conditions_locked)() = nullptr;
  bool (*giant_floor)() = nullptr;
};
void RegisterMonsterUnits(const MonsterUnitLink& link);

int32_t MonsterUnitCount();
// nullptr for a unit outside the monsters' table.
ConditionBlock* MonsterConditionsOf(int32_t unit);
// False for a unit outside the table.
bool IsMonsterUnitActive(int32_t unit);
bool MonsterConditionsLocked();
bool IsOnGiantMonsterFloor();
