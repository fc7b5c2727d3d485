#include "magic/spell_aiming.h"

int32_t ChooseMonsterSpellTarget(int32_t, int32_t, int32_t*, int32_t*, int32_t*) { return 0; }
int32_t ChooseAlliedMonsterSpellTarget(int32_t, int32_t, int32_t*, int32_t*, int32_t*) {
  return 0;
}
