// The monsters' decisions: each monster's planned action of the turn (`MonsterOrder`), written
// by its AI type: the common rule with its conditions and weighted attack slots, the rule of
// allied monsters, the healer and the fleeing type, and the searches for targets.
#pragma once

#include <array>
#include <cstdint>

#include "monsters/monster_data.h"

enum MonsterOrderKind : int32_t {
  kOrderNone = -1,
  kOrderWalk = 4,
  kOrderAttack = 8,
  kOrderSpell = 17,
};

struct MonsterOrderRecord {
  uint32_t done = 0;
  int32_t kind = kOrderNone;
  int32_t order_class = -1;    // how a kind-8 attack is performed; 0 for spells
  int32_t direction = -1;
  int32_t target = -1;         // field slot, monster index or -1, as the class says
  int32_t attack_slot = 0;
  int32_t spell = -1;
  int32_t aim_x = -1, aim_y = -1;
  int32_t aim_direction = -1;  // -1: the spell is cast at (aim x, aim y)
};
extern std::array<MonsterOrderRecord, kMonsterUnitCount> MonsterOrder;

struct MonsterTargetCandidateRecord {
  int32_t target = -1;
  int32_t direction = -1;
  int32_t distance = -1;  // steps
};
extern std::array<MonsterTargetCandidateRecord, 3> MonsterTargetCandidate;

// The healer's spell and the attack number that marks a healer.
constexpr int32_t kHealerSpell = 17;
constexpr int32_t kHealerAttackNo = 148;

void ThinkMonster(int32_t monster);
void ThinkMonsterCommon(int32_t monster, int32_t mode);
void ThinkMonsterType1(int32_t monster);
void ThinkMonsterType2(int32_t monster);
void ThinkMonsterType5(int32_t monster);
void ThinkAlliedMonster(int32_t monster, int32_t mode);

// The direction (0, 2, 4 or 6) on whose side the most field members stand near the monster,
// -1 when none does.
int32_t GetMonsterBestFacing(int32_t monster);
// The first attack slot the weighted choice tries for a draw r of rand() % 100.
int32_t WeightedAttackSlot(int32_t r);
int32_t GetMonsterAttackNo(int32_t slot, int32_t type_slot);
void SetMonsterMeleeOrder(int32_t monster, int32_t candidate, int32_t slot);
int32_t CountPendingMonsterActions();

int32_t FindMonsterMeleeTargets(int32_t mode, int32_t monster);
int32_t FindMonsterLineTargets(int32_t monster, int32_t reach);
int32_t FindAdjacentMonsterTargets(int32_t monster);
int32_t FindAlliedMeleeTargets(int32_t monster);
int32_t FindWoundedMonsters(int32_t monster);
// The monster index the last FindWoundedMonsters recorded first in its grid, -1 none.
int32_t FirstWoundedMonster();
