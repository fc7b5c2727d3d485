#include "frontend/config_screen.h"

#include "core/game_observer.h"

void OpenConfigScreen() { NotifyObserver("OpenConfigScreen", {}); }
int32_t ConfigScreen() { return 0; }
void DrawConfigScreen(platform::Surface*) {}
// No sub-screen window has moved in yet, so the screen under it is still to be drawn.
int32_t IsSubScreenBackdropShown() { return 9; }
