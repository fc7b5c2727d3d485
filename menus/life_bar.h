// The party life bar (least version until the life bar is built: only its window's active flag).
#pragma once

#include <cstdint>

// Flips the active flag of menu window 1, the party life bar.
void ToggleLifeBar();
// Redraws the party life bar picture.
void DrawLifeBar();
// The damage trails of a field slot's HP and MP bars: lengthened by losses, shortened by gains
// (not below 0). Least versions until the life bar is built: nothing is drawn.
void AddLifeBarDamage(int32_t field_slot, int32_t hp_lost, int32_t mp_lost);
void CutLifeBarDamage(int32_t field_slot, int32_t hp_gained, int32_t mp_gained);
// Shows (non-zero) or hides (0) the party life bar, toggling it only when it is not already so.
void SetLifeBarVisible(int32_t flag);
