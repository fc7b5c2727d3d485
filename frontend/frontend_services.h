// What the engine calls of the front end: the opening, title and ending frames and the menus.
#pragma once

#include <cstdint>

int32_t UpdateOpening();
int32_t UpdateTitle();
int32_t UpdateEnding();
void InitMenuSystem();
void FreeMenuSystem();

// The active flag of a numbered menu window (0 for an id outside the 24 windows). The menu
// windows are filled in when the front end is built; until then only the life bar moves.
int32_t IsMenuWindowActive(int32_t window, int32_t unused);
// Flips the active flag of menu window 1, the party life bar.
void ToggleLifeBar();
// Redraws the party life bar picture (filled in with the menu windows); counts its calls.
void DrawLifeBar();
int32_t DrawLifeBarCount();
