// The party life bar (least version until the life bar is built: only its window's active flag).
#pragma once

// Flips the active flag of menu window 1, the party life bar.
void ToggleLifeBar();
// Redraws the party life bar picture.
void DrawLifeBar();
