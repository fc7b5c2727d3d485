#include "menus/item_menu.h"

#include "menus/menu_windows.h"

int32_t ToggleItemMenu() { return ToggleWindowWithoutScreen(kItemMenuWindow); }
void ItemMenuInput(const PadState &held, const PadState &pressed) {
  WindowWithoutScreenInput(held, pressed);
}
