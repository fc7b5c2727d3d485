/*
 * Answers questions about monster units through one copied set of look-ups; the range test comes
 * before the pointer test and the call, so a per-unit look-up receives just units 0 to unit_count
 * - 1.
 */
#include "party/monster_link.h"

namespace {
MonsterUnitLink g_link;
bool InTable(int32_t unit) { return unit >= 0 && unit < g_link.unit_count; }
}  // namespace

void RegisterMonsterUnits(const MonsterUnitLink& link) { g_link = link; }

int32_t MonsterUnitCount() { return g_link.unit_count; }
ConditionBlock* MonsterConditionsOf(int32_t unit) {
  return InTable(unit) && g_link.conditions_of ? g_link.conditions_of(unit) : nullptr;
}
bool IsMonsterUnitActive(int32_t unit) {
  return InTable(unit) && g_link.is_active && g_link.is_active(unit);
}
bool MonsterConditionsLocked() { return g_link.conditions_locked && g_link.conditions_locked(); }
bool IsOnGiantMonsterFloor() { return g_link.giant_floor && g_link.giant_floor(); }
