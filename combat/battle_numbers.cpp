#include "combat/battle_numbers.h"

void LoadBattleResources() {}
void DrawBattleNumber(platform::Surface*, int32_t, int32_t, int32_t, uint32_t) {}
void FreeBattleResources() {}
void DrawHitPopups(platform::Surface*) {}
