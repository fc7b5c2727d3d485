#include "monsters/monster_placement.h"

void AddMonsterOverlays(uint32_t*) {}

void UpdateMonsters() {}
int32_t FindMonsterAtTile(int32_t, int32_t, int32_t) { return -1; }
int32_t FindMonsterNearTile(int32_t, int32_t) { return -1; }
int32_t GetMonsterPosition(int32_t, int32_t*, int32_t*) { return 0; }
void DrawMonsterInfoPanel(platform::Surface*, int32_t) {}
