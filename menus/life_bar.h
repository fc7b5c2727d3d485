// The party life bar (least version until the life bar is built: only its window's active flag).
#pragma once

#include <cstdint>

// Flips the active flag of menu window 1, the party life bar.
void ToggleLifeBar();
// Redraws the party life bar picture.
void DrawLifeBar();
// Shows (non-zero) or hides (0) the party life bar, toggling it only when it is not already so.
void SetLifeBarVisible(int32_t flag);
