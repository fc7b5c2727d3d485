// The monsters' data and the floor's monster kinds (least version until the monster data files
// are built: the kinds are only remembered).
#pragma once

#include <array>
#include <cstdint>

#include "party/conditions.h"
#include "party/party_member.h"

// Reseeds the random generator from the clock (the data files come later).
void InitMonsters();
void FreeMonsters();
// Loads up to five monster kinds (monster id + 1, 0 none) into kind slots 0-4.
void LoadFloorMonsterTypes(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4);
// The kind slot's monster id + 1 as last loaded (0 none).
int32_t GetFloorMonsterType(int32_t kind_slot);
// Forgets the floor's monster kinds (least version: no units or banks to free yet).
void FreeFloorMonsterTypes();
// The floor's limit of live monsters.
void SetMonsterLimit(int32_t n);
int32_t GetMonsterLimit();

constexpr int32_t kMonsterTypeSlotCount = 5;

// The fields of a monster type's record that the damage formula reads (least version until the
// monster data files are built: filled by whoever sets a type slot up).
struct MonsterRecordData {
  uint8_t family = 0;
  UnitStats stats;                         // the level-1 values
  std::array<uint8_t, 6> element_bytes{};  // bytes 78-83 as stored
};
// The record of each type slot (a unit's record is its slot's).
extern std::array<MonsterRecordData, kMonsterTypeSlotCount> MonsterRecord;

// The live monsters as the party's conditions and the damage formula read them (least version
// until the monster units are built): 32 units, none active.
constexpr int32_t kMonsterUnitCount = 32;
struct MonsterUnitRecord {
  uint32_t active = 0;
  uint32_t type_slot = 0;
  int32_t x = 0, y = 0;  // map cell
  UnitStats stats;
  ConditionBlock conditions;
};
extern std::array<MonsterUnitRecord, kMonsterUnitCount> MonsterUnit;
inline bool IsMonsterUnit(int32_t m) { return m >= 0 && m < kMonsterUnitCount; }
// The record of a unit (its type slot's); units keep a slot 0-4.
const MonsterRecordData& MonsterRecordOf(int32_t monster);
// 1 on the floor of the giant monster (never, until the monsters are built).
int32_t IsGiantMonsterFloor();
