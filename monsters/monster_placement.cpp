#include "monsters/monster_placement.h"

void AddMonsterOverlays(uint32_t*) {}
