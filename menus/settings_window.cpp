#include "menus/settings_window.h"

#include "menus/menu_windows.h"

void OpenMenuTransition(int32_t window) { OpenMenuWindow(window); }
