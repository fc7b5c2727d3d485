#include "menus/item_menu.h"

#include "menus/menu_windows.h"

int32_t ToggleItemMenu() { return ToggleWindowWithoutScreen(kItemMenuWindow); }
void ItemMenuInput(const PadState &held, const PadState &pressed) {
  WindowWithoutScreenInput(held, pressed);
}

ItemMenuStateRecord ItemMenuState;
std::array<uint16_t, 512> ItemPageIds{};
void UpdateItemMenuList() {}
void UpdateItemMenuPage() {}
