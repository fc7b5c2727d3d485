#include "combat/battle_numbers.h"

void LoadBattleResources() {}
void FreeBattleResources() {}
void ShowHitSpark(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void DrawBattleNumber(platform::Surface*, int32_t, int32_t, int32_t, uint32_t) {}
void DrawHitPopups(platform::Surface*) {}
