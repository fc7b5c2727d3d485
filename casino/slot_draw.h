// The slot machine's pictures and drawing (least version until the slot machine is built: nothing
// is drawn).
#pragma once

#include "engine/display.h"

void DrawSlotMachine(Surface* surface);
