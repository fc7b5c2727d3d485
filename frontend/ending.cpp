#include "frontend/ending.h"

int32_t UpdateEnding() { return 1; }
