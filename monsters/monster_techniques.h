// The one running monster technique (least version until the technique state machine is
// built: a technique runs a fixed number of ticks with its user and targets and then is over).
#pragma once

#include <array>
#include <cstdint>

#include "monsters/monster_data.h"

struct MonsterTechEffectRecord {
  int32_t phase = 0;       // 0 idle, 1 running
  int32_t frame = 0;
  int32_t technique = -1;
  int32_t user = -1;
  int32_t target_count = 0;
  std::array<int32_t, kMonsterUnitCount> targets{};
};
extern MonsterTechEffectRecord MonsterTechEffect;
// Ticks a technique runs before it is over.
constexpr int32_t kMonsterTechTicks = 8;

// Ignored while another technique runs.
void StartMonsterTech(int32_t monster, int32_t technique);
void AddMonsterTechTarget(int32_t target);
// Non-zero on the tick the technique is over (and whenever none runs).
int32_t FinishMonsterTech();
void ClearMonsterTechEffect();
int32_t IsMonsterTechRunning();
// The tick of the technique's effects (least version: the action runner steps the technique).
void UpdateMonsterTech();
// 1 when the monster's self technique of this row may not be used now.
int32_t IsMonsterSelfTechBlocked(int32_t monster, int32_t row);
