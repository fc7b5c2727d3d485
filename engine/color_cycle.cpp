#include "engine/color_cycle.h"

void ResetColorCycles() {}
