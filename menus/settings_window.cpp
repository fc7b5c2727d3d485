#include "menus/settings_window.h"

#include "frontend/config_screen.h"
#include "menus/menu_windows.h"

void OpenMenuTransition(int32_t window) { OpenMenuWindow(window); }

int32_t ToggleSettingsWindow() { return ToggleWindowWithoutScreen(kSettingsWindow); }

void UpdateSettingsWindow() {
  const MenuWindowStackRecord &s = MenuWindowStack;
  MenuWindowRecord &w = MenuWindow[kSettingsWindow];
  if (s.current != kSettingsWindow || !w.active || s.closing != -1 || s.opening != -1) return;
  if (w.STATE == 0) {
    OpenConfigScreen();
    w.STATE = 1;
  } else if (ConfigScreen() != -1) {
    CloseMenuWindow();
  }
}
