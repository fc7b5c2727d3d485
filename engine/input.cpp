#include "engine/input.h"

int32_t KeyMode = 3;

int32_t InitInput(uint32_t) { return 1; }
void ReleaseInput() {}
