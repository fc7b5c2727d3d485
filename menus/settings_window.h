// The settings window and the menu transition (least version until the menus are built: the
// transition opens its target at once).
#pragma once

#include <cstdint>

// Opens the dimming transition that then opens the target window (4 items, 2 party overview).
void OpenMenuTransition(int32_t window);
