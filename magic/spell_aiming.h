// Where a monster aims a spell (least version until the spell aiming is built: no spell is
// aimed, so no monster casts on its own choice).
#pragma once

#include <cstdint>

// 0: do not cast; non-zero: cast at (x, y), or in direction dir when it is 0 or more.
int32_t ChooseMonsterSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                 int32_t* dir);
int32_t ChooseAlliedMonsterSpellTarget(int32_t monster, int32_t spell, int32_t* x, int32_t* y,
                                       int32_t* dir);
