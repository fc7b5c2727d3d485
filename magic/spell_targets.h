// The spells' target choice and its cursors (least version until casting is built: no cursor).
#pragma once

namespace platform {
struct Surface;
}

#include <cstdint>

// The magic target cursor's overlay pieces (count in and out); nothing outside a cast.
void AddMagicCursorOverlays(uint32_t* count);
// Draws the spell's target cursors and marks (nothing outside a cast).
void DrawMagic(platform::Surface* surface);
// Not 0 while a magic target prompt is shown (never, until casting is built).
int32_t GetMagicPrompt();
// The blinking 24x24 cast marker of the magic art, its top-left at (x - 12, y - 80).
void DrawCastMarker(platform::Surface* surface, int32_t x, int32_t y);
