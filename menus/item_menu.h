// The item menu, window 4 (least version until its screen is built: it opens at
// once, shows nothing and closes on cancel).
#pragma once

#include <array>
#include <cstdint>

#include "engine/pad_state.h"

int32_t ToggleItemMenu();
void ItemMenuInput(const PadState &held, const PadState &pressed);

// The item menu's own variables, kept from one opening to the next (least version: the chosen
// position only).
struct ItemMenuStateRecord {
  int32_t picked_position = 0;  // page position of the item picked in the list
};
extern ItemMenuStateRecord ItemMenuState;
// The item id drawn at each page position (0: nothing drawn there since start-up).
extern std::array<uint16_t, 512> ItemPageIds;
// The steps of the open menu in STATE 0 (command bar) and in STATEs 1 and 4 (list, result).
void UpdateItemMenuList();
void UpdateItemMenuPage();
