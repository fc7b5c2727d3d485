#include "engine/sprite_engine.h"

int32_t SPR_Init(int32_t, const char*, Surface*) { return 1; }
void SPR_Release() {}
