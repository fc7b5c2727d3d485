#include "monsters/technique_effects_area.h"

bool RunMonsterTechAreaEffect(MonsterTechKind) { return false; }
