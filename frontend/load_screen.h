// The title's load screen: five windows slide in; the nine save slots' episode titles, and for
// the highlighted slot its party, play time and place; decide on a used slot loads it and starts
// play, on an empty or damaged one buzzes; cancel goes back to the title menu.
#pragma once

#include <cstdint>

// -1 while the screen is open (and when it is not the title's open sub-screen), 0 on the tick it
// has closed; SubScreenState.next_frame_state is then 3 when a game was loaded.
int32_t LoadScreen();
// Draws it onto the stage canvas (screen is that canvas).
void DrawLoadScreen(uint16_t* screen);
