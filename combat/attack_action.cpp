#include "combat/attack_action.h"

#include "world/map_file.h"
#include "world/map_view.h"

PendingCounterAttackRecord PendingCounterAttack{};

namespace {
int32_t g_attack_active = 0;
}  // namespace

void BeginAttackAction(int32_t, int32_t, int32_t, int32_t, int32_t) { g_attack_active = 1; }

int32_t UpdateAttackAction() {
  g_attack_active = 0;
  return 1;
}

int32_t GetPendingCounterSlot() { return static_cast<int32_t>(PendingCounterAttack.field_slot); }
int32_t GetPendingCounterPhase() { return static_cast<int32_t>(PendingCounterAttack.return_phase); }

AttackTargetsRecord AttackTargets;

void ScaleTargetDelays(uint32_t step) {
  // A step of 0 would divide by zero and stop the shot: nothing changes.
  if (step == 0) return;
  AttackTargets.projectile_step = static_cast<uint8_t>(step);
  const int64_t divisor = static_cast<int64_t>(step) * 16;
  for (int32_t& d : AttackTargets.delay) d = static_cast<int32_t>(d * int64_t{256} / divisor + 1);
}

int32_t IsRangedSearchObstacle(int32_t x, int32_t y) {
  // The map's edge stops a shot as a wall does.
  if (x < 0 || y < 0 || x >= MapWidth || y >= MapHeight) return 1;
  return GetMapObstacleAttr(x, y) != 0 ? 1 : 0;
}
