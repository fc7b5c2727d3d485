// The party life bar, menu window 1: a 576x48 strip over the top of the view
// with a name plate, an HP gauge, an MP gauge and their values for each of the
// three field members. It is composed into its own canvas when values change
// and copied onto the screen every frame; it slides in from above the view and
// out again when switched off. A loss leaves a damage trail right of the new
// gauge end that waits and then shrinks 2 pixels a frame.
#pragma once

#include <array>
#include <cstdint>

#include "engine/raster16.h"
#include "party/party_member.h"

namespace platform {
struct Surface;
}

constexpr int32_t kLifeBarWidth = 576, kLifeBarHeight = 48;
// The canvas the bar is composed into (empty until the first DrawLifeBar).
extern Canvas16 LifeBarCanvas;
// Per field slot, the trails of lost HP and MP in 1/1024 pixel.
extern std::array<int32_t, kFieldSlots> LifeBarHpTrail;
extern std::array<int32_t, kFieldSlots> LifeBarMpTrail;
// Draws since the last loss or recomposition; the HP trail waits while it is
// below 16.
extern int32_t LifeBarTrailClock;

// Flips the bar's active flag and returns the new value; switched on it starts
// above the view.
uint32_t ToggleLifeBar();
// Shows (non-zero) or hides (0) the bar, toggling it only when it is not
// already so.
void SetLifeBarVisible(int32_t flag);
// Recomposes the canvas from the field party's current values.
void DrawLifeBar();
// After a loss already taken from the member of field slot 0-2: lengthens its
// trails and redraws its values.
void AddLifeBarDamage(int32_t field_slot, int32_t hp_lost, int32_t mp_lost);
// After a gain: shortens the slot's trails, not below 0.
void CutLifeBarDamage(int32_t field_slot, int32_t hp_gained, int32_t mp_gained);
// The window's draw routine: trails, slide, and the copy onto the surface.
void DrawLifeBarWindow(platform::Surface *surface);
void ResetLifeBarTrails();
// The party's records and the script commands reach the bar through the party's link.
void RegisterLifeBarLink();
void FreeLifeBarCanvas();
