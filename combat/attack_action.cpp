#include "combat/attack_action.h"

void BeginAttackAction(int32_t, int32_t, int32_t, int32_t, int32_t) {}
int32_t UpdateAttackAction() { return 1; }
int32_t GetPendingCounterSlot() { return 0; }
int32_t GetPendingCounterPhase() { return 0; }
