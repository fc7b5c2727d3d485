// The item menu, window 4: the command bar (use, discard, sort), the party bag listed two
// columns and 24 entries a page with kind icons and counts, the message panel under it and the
// party's gold. Using an item hands over to the target choice and effects of item_use.
#pragma once

#include <array>
#include <cstdint>

#include "engine/pad_state.h"

namespace platform {
struct Surface;
}

// Window 4's steps.
enum ItemMenuStep : int32_t {
  kItemMenuCommands = 0,
  kItemMenuList = 1,
  kItemMenuTarget = 2,  // target choice (use) or the one tick of a discard
  kItemMenuEffect = 3,
  kItemMenuResult = 4,
  kItemMenuPrompt = 5,  // yes/no for the two dungeon items
  kItemMenuCancelled = -1,
};
enum ItemMenuMode : int32_t { kItemMenuUse = 0, kItemMenuDiscard = 1, kItemMenuSort = 2 };

// The two items that only the dungeon takes: calling the story character and leaving for the
// surface.
constexpr int32_t kItemCallHelper = 18;
constexpr int32_t kItemLeaveDungeon = 19;

constexpr int32_t kItemPageSize = 24;
constexpr int32_t kItemPageIdCount = 512;
// The settled opening count and the count past which the opening ends.
constexpr int16_t kItemMenuOpen = 448;

// The menu's own variables; they keep their values from one opening to the next.
struct ItemMenuStateRecord {
  int32_t mode = kItemMenuUse;
  int32_t last_index = -1;  // the last used bag slot, -1 for an empty bag
  int32_t picked_position = 0;
  int32_t picked_row = 0;
  int32_t target = 0;     // roster slot the item is used on
  int32_t used_item = 0;  // item id being used
  int32_t saved_row = 0;  // page row kept between visits of the list
  std::array<int32_t, 4> repeat{};  // hold counters of up, down, left, right
  int32_t last_message_cursor = -1;
};
extern ItemMenuStateRecord ItemMenuState;
// The item id drawn at each page position (0: nothing drawn there since start-up).
extern std::array<uint16_t, kItemPageIdCount> ItemPageIds;

int32_t ToggleItemMenu();
void UpdateItemMenuList();
void UpdateItemMenuPage();
void ItemMenuInput(const PadState &held, const PadState &pressed);
void DrawItemMenu(platform::Surface *surface);

// Back to a step (the list or the result) at the entry that was picked: the cursor and page
// row as they were, PRM2 and PRM3 0, PRM5 set unless it is -1.
void ReturnToPickedEntry(int32_t step, int32_t prm5);

// Compose their panel into the item menu's canvases; flags bit 0 also puts it onto MenuScreen.
void DrawItemCommandBar(int32_t flags);
void DrawItemList(int32_t flags);
void DrawItemGold(int32_t flags);
void ClearItemMessagePanel(int32_t unused);
// Frees the menu portraits and their animations of every used roster slot.
void FreeItemMemberSprites();
// Draws the portraits shown for the target choice (window 4 current, step 2 or more).
void DrawItemMemberSprites();

// The list and message panels' rectangle on the screen.
constexpr int32_t kItemListX = 40, kItemListY = 72, kItemListW = 560, kItemListH = 288;
constexpr int32_t kItemMessageX = 40, kItemMessageY = 368, kItemMessageW = 560,
                  kItemMessageH = 88;
