#include "menus/magic_menus.h"

#include "menus/menu_windows.h"

namespace {

void ShowCrosses(uint32_t shown) {
  for (int32_t cross : {kCommandCrossWindow, kAbilityCrossWindow}) {
    MenuWindow[static_cast<size_t>(cross)].active = shown;
    MenuWindow[static_cast<size_t>(cross)].settled = shown;
  }
}

// Opened, the crosses vanish; closed, they come back and the ability cross is
// current again (0: the window itself handed the current window on).
int32_t ToggleListMenu(int32_t window) {
  MenuWindowRecord &w = MenuWindow[static_cast<size_t>(window)];
  w.active = w.active ? 0 : 1;
  if (w.active) {
    ShowCrosses(0);
    w.settled = 1;
    w.STATE = 0;
    return 1;
  }
  w.settled = 0;
  ShowCrosses(1);
  MenuWindowStack.current = kAbilityCrossWindow;
  return 0;
}

}  // namespace

int32_t ToggleMagicMenu() { return ToggleListMenu(kMagicMenuWindow); }
int32_t ToggleTechniqueMenu() { return ToggleListMenu(kTechniqueMenuWindow); }
void MagicMenuInput(const PadState &held, const PadState &pressed) {
  WindowWithoutScreenInput(held, pressed);
}
void TechniqueMenuInput(const PadState &held, const PadState &pressed) {
  WindowWithoutScreenInput(held, pressed);
}
