#include "menus/menu_windows.h"

#include "core/game_observer.h"

std::array<MenuWindowRecord, kMenuWindowCount> MenuWindow{};

void InitMenuSystem() {}
void FreeMenuSystem() {}

int32_t IsMenuWindowActive(int32_t window, int32_t) {
  if (window < 0 || window >= kMenuWindowCount) return 0;
  return MenuWindow[static_cast<size_t>(window)].active;
}

void OpenMenuWindow(int32_t window) { NotifyObserver("OpenMenuWindow", {window}); }
void UpdateMenuWindows() {}
void DrawMenuWindows(platform::Surface*) {}
int32_t IsMenuActive() { return 0; }
void MenuInput(PadState, PadState) {}
void ShowMenuMemberSprites() {}
void CloseAllMenuWindows() {}
int32_t GetMenuWindow() { return -1; }
int32_t GetMenuBackdropMode() { return 0; }
void DrawMenuDebugInfo(uint16_t*, int32_t, int32_t, int32_t, int32_t) {}
