#include "frontend/config_screen.h"

#include "core/game_observer.h"

void OpenConfigScreen() { NotifyObserver("OpenConfigScreen", {}); }
int32_t ConfigScreen() { return 0; }
void DrawConfigScreen(platform::Surface*) {}
int32_t IsSubScreenBackdropShown() { return 0; }
