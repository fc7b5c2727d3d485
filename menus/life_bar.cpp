#include "menus/life_bar.h"

#include "core/game_observer.h"
#include "menus/menu_windows.h"

void ToggleLifeBar() { MenuWindow[1].active = MenuWindow[1].active ? 0 : 1; }
void DrawLifeBar() { NotifyObserver("DrawLifeBar", {}); }
