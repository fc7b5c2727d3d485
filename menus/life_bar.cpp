#include "menus/life_bar.h"

#include "frontend/frontend_services.h"

namespace {
// The menu window the life bar is drawn in.
constexpr int32_t kLifeBarWindow = 1;
}  // namespace

void SetLifeBarVisible(int32_t flag) {
  bool shown = IsMenuWindowActive(kLifeBarWindow, 0) != 0;
  if ((flag != 0) != shown) ToggleLifeBar();
}
