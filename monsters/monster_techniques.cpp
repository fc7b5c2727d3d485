#include "monsters/monster_techniques.h"

MonsterTechEffectRecord MonsterTechEffect{};

void StartMonsterTech(int32_t monster, int32_t technique) {
  if (MonsterTechEffect.phase != 0) return;
  MonsterTechEffect = MonsterTechEffectRecord{};
  MonsterTechEffect.phase = 1;
  MonsterTechEffect.technique = technique;
  MonsterTechEffect.user = monster;
}

void AddMonsterTechTarget(int32_t target) {
  MonsterTechEffectRecord& e = MonsterTechEffect;
  if (e.phase == 0 || e.target_count >= kMonsterUnitCount) return;
  e.targets[static_cast<size_t>(e.target_count++)] = target;
}

int32_t FinishMonsterTech() {
  MonsterTechEffectRecord& e = MonsterTechEffect;
  if (e.phase == 0) return 1;
  if (++e.frame < kMonsterTechTicks) return 0;
  e.phase = 0;
  return 1;
}

void ClearMonsterTechEffect() { MonsterTechEffect = MonsterTechEffectRecord{}; }
void UpdateMonsterTech() {}
int32_t IsMonsterTechRunning() { return MonsterTechEffect.phase != 0 ? 1 : 0; }
int32_t IsMonsterSelfTechBlocked(int32_t, int32_t) { return 0; }
