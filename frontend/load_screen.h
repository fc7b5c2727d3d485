// The title's load screen (least version until the load screen is built: it closes at once and
// loads nothing).
#pragma once

#include <cstdint>

// -1 while the screen is open, 0 on the tick it has closed.
int32_t LoadScreen();
void DrawLoadScreen(uint16_t* screen);
