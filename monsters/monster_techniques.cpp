#include "monsters/monster_techniques.h"

void UpdateMonsterTech() {}
