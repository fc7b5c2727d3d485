// The one physical attack of the dungeon fight at a time, and the party counter-attack a monster
// action can provoke (least version until the attack action is built: an attack is over on
// its first update).
#pragma once

#include <array>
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
// The counter-attack a monster action provoked: the field slot that strikes back and the phase
// the dungeon returns to afterwards.
int32_t GetPendingCounterSlot();
int32_t GetPendingCounterPhase();

// The attack's targets as the projectile reaches them: up to 32 targets, each with the tick on
// which the shot lands, and the sprite units a plain projectile moves per tick.
struct AttackTargetsRecord {
  uint8_t projectile_step = 16;
  int32_t count = 0;
  std::array<int32_t, 32> delay{};
};
extern AttackTargetsRecord AttackTargets;
// A projectile that moves `step` units a tick: every delay becomes delay x 256 / (step x 16) + 1
// so that it still lands on time. A step of 0 leaves the step and the delays as they are.
void ScaleTargetDelays(uint32_t step);
// Whether a ranged shot stops at the cell: an obstacle of the map, or a cell outside it.
int32_t IsRangedSearchObstacle(int32_t x, int32_t y);
