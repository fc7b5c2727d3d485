#include "monsters/monster_phase.h"

int32_t CountPendingMonsterActions() { return 0; }
