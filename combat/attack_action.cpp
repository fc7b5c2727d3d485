#include "combat/attack_action.h"

PendingCounterAttackRecord PendingCounterAttack{};

namespace {
int32_t g_attack_active = 0;
}  // namespace

void BeginAttackAction(int32_t, int32_t, int32_t, int32_t, int32_t) { g_attack_active = 1; }

int32_t UpdateAttackAction() {
  g_attack_active = 0;
  return 1;
}
