// The one physical attack of the dungeon fight at a time, and the party counter-attack a monster
// action can provoke (least version until the attack action is built: an attack is over on
// its first update).
#pragma once

#include <cstdint>

struct PendingCounterAttackRecord {
  uint32_t pending = 0;
  uint32_t kind = 0;          // 11 when set
  uint32_t field_slot = 0;
  uint32_t return_phase = 0;  // 6 or 12
};
extern PendingCounterAttackRecord PendingCounterAttack;

// Unit sides of an attack: 0 party, 1 monster, 3 allied monster.
constexpr int32_t kAttackSideParty = 0;
constexpr int32_t kAttackSideMonster = 1;
constexpr int32_t kAttackSideAlliedMonster = 3;

void BeginAttackAction(int32_t side, int32_t attacker, int32_t kind, int32_t range,
                       int32_t attribute);
// 1 on the tick the attack is completely over, else 0.
int32_t UpdateAttackAction();
