#include "combat/damage_formula.h"

int32_t GetMonsterBestFacing(int32_t) { return -1; }
