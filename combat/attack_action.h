// The attack action (least version until it is built: an attack ends on its first update
// without effect).
#pragma once

#include <array>
#include <cstdint>

// side 0 a party member, 1 a monster.
void BeginAttackAction(int32_t side, int32_t unit, int32_t kind, int32_t count, int32_t attribute);
// 0 running, 1 ended, 2 ended without effect.
int32_t UpdateAttackAction();
// The counter-attack a monster action provoked: the field slot that strikes back and the phase
// the dungeon returns to afterwards (least version: none is ever recorded).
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
