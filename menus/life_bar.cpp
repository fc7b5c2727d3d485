#include "menus/life_bar.h"

#include "core/game_observer.h"
#include "menus/menu_windows.h"

namespace {
// The menu window the life bar is drawn in.
constexpr int32_t kLifeBarWindow = 1;
}  // namespace

void ToggleLifeBar() {
  MenuWindow[kLifeBarWindow].active = MenuWindow[kLifeBarWindow].active ? 0 : 1;
}
void DrawLifeBar() { NotifyObserver("DrawLifeBar", {}); }

void AddLifeBarDamage(int32_t, int32_t, int32_t) {}
void CutLifeBarDamage(int32_t, int32_t, int32_t) {}

void SetLifeBarVisible(int32_t flag) {
  bool shown = IsMenuWindowActive(kLifeBarWindow, 0) != 0;
  if ((flag != 0) != shown) ToggleLifeBar();
}
