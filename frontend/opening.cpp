#include "frontend/opening.h"

int32_t UpdateOpening() { return 1; }
