#include "casino/slot_draw.h"

void DrawSlotMachine(Surface*) {}
