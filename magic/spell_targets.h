// The spells' target choice and its cursors (least version until casting is built: no cursor).
#pragma once

#include <cstdint>

// The magic target cursor's overlay pieces (count in and out); nothing outside a cast.
void AddMagicCursorOverlays(uint32_t* count);
