#include "monsters/monster_data.h"

#include <array>
#include <cstddef>

#include "platform/clock.h"
#include "core/random.h"

namespace {
std::array<int32_t, 5> g_floor_monster_types{};
int32_t g_monster_limit = 32;
}  // namespace

void InitMonsters() { GameSrand(platform::NowMs()); }
void FreeMonsters() {}

void LoadFloorMonsterTypes(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
  g_floor_monster_types = {k0, k1, k2, k3, k4};
}
int32_t GetFloorMonsterType(int32_t kind_slot) {
  return kind_slot >= 0 && kind_slot < 5 ? g_floor_monster_types[static_cast<size_t>(kind_slot)]
                                         : 0;
}

void FreeFloorMonsterTypes() { g_floor_monster_types = {}; }
void SetMonsterLimit(int32_t n) { g_monster_limit = n; }
int32_t GetMonsterLimit() { return g_monster_limit; }

std::array<MonsterRecordData, kMonsterTypeSlotCount> MonsterRecord{};
std::array<MonsterUnitRecord, kMonsterUnitCount> MonsterUnit{};

const MonsterRecordData& MonsterRecordOf(int32_t monster) {
  const uint32_t slot = IsMonsterUnit(monster) ? MonsterUnit[static_cast<size_t>(monster)].type_slot : 0;
  return MonsterRecord[slot < MonsterRecord.size() ? slot : 0];
}
int32_t IsGiantMonsterFloor() { return 0; }
