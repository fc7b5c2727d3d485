// The monster technique effects that move the user or parts of it, or strike the cells around
// it: spins, reaches, impacts, swallows, the giant's strike, dashes, leaps and self-destruction.
#pragma once

#include "monsters/monster_techniques.h"

// One tick of a moving or area effect; false when this build has no such effect.
bool RunMonsterTechAreaEffect(MonsterTechKind kind);
