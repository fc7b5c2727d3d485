/*
 * Minimal front end that lets the engine run without real menus or sequences. The ending reports
 * itself finished on its first call, while the title never finishes: it returns -1 each time and
 * paints a paced, cleared frame. Most menu calls do nothing or answer 0, and the opening calls
 * only count themselves in file-level variables that the query functions read back.
 */
#include "frontend/frontend_services.h"

#include "engine/display.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "shell/program.h"

#include <array>

namespace {
uint32_t g_next_title_tick = 0;
std::array<int32_t, 24> g_menu_window_active{};
}

// Until the front end exists the opening ends at once and the title shows a black screen.
int32_t UpdateOpening() { return 1; }

int32_t UpdateTitle() {
  uint32_t now = platform::NowMs();
  if (!platform::TimeReached(now, g_next_title_tick)) {
    platform::WakeAt(g_next_title_tick);  // the game sleeps until the tick is due
    return -1;
  }
  // Counted from now rather than from the old due time, so a late tick shifts the later ones
  // instead of causing a burst: due at 1000 but run at 1010, the next is due at 1043.
  g_next_title_tick = now + 33;
  platform::WakeAt(g_next_title_tick);
  ClearSurface(SystemBackSurface);
  BltFastClipped(DrawSurface, 0, 0, 640, 480, SystemBackSurface, 0, 0, 0, nullptr);
  PresentFrame(MainWindow, DrawSurface);
  return -1;
}

int32_t UpdateEnding() { return 1; }
void InitMenuSystem() {}
void FreeMenuSystem() {}

int32_t IsMenuWindowActive(int32_t window, int32_t) {
  // Checked before the cast, as a negative id would become a huge index.
  if (window < 0 || window >= static_cast<int32_t>(g_menu_window_active.size())) return 0;
  return g_menu_window_active[static_cast<size_t>(window)];
}

// Only entry 1 is ever written here, so the other windows stay inactive.
void ToggleLifeBar() { g_menu_window_active[1] = g_menu_window_active[1] ? 0 : 1; }

namespace {
int32_t g_life_bar_draws = 0;
}  // namespace
void DrawLifeBar() { ++g_life_bar_draws; }
int32_t DrawLifeBarCount() { return g_life_bar_draws; }

// ---- In-play menu and configuration screen stand-ins (filled in with the menus) -------------
namespace {
int32_t g_menu_opens = 0;
// -1 means no window was opened since the start or the last reset.
int32_t g_menu_last_window = -1;
int32_t g_config_opens = 0;
}  // namespace
void OpenMenuWindow(int32_t window) {
  ++g_menu_opens;
  g_menu_last_window = window;
}
// Goes through OpenMenuWindow, so a transition counts as one opening.
void OpenMenuTransition(int32_t window) { OpenMenuWindow(window); }
void UpdateMenuWindows() {}
void DrawMenuWindows(platform::Surface*) {}
int32_t IsMenuActive() { return 0; }
void MenuInput(PadState, PadState) {}
void ShowMenuMemberSprites() {}
int32_t IsSubScreenBackdropShown() { return 0; }
void OpenConfigScreen() { ++g_config_opens; }
int32_t ConfigScreen() { return 0; }
void DrawConfigScreen(platform::Surface*) {}
int32_t MenuOpenCount() { return g_menu_opens; }
int32_t LastMenuWindowOpened() { return g_menu_last_window; }
int32_t ConfigScreenOpenCount() { return g_config_opens; }
// Clears only the menu and configuration counters; the life bar's flag and draw count keep their
// values.
void ResetMenuStandIns() {
  g_menu_opens = 0;
  g_menu_last_window = -1;
  g_config_opens = 0;
}
