// The menu window system (least version until the menus are built: no menu ever opens, so field
// mode's menu sub-mode falls back to play on its next tick).
#pragma once

#include <array>
#include <cstdint>

#include "engine/pad_state.h"

namespace platform {
struct Surface;
}

// The 24 numbered menu windows; window 1 is the party life bar.
constexpr int32_t kMenuWindowCount = 24;
struct MenuWindowRecord {
  int32_t active = 0;
};
extern std::array<MenuWindowRecord, kMenuWindowCount> MenuWindow;

void InitMenuSystem();
void FreeMenuSystem();
// The active flag of a numbered menu window (0 for an id outside the 24 windows).
int32_t IsMenuWindowActive(int32_t window, int32_t unused);
void OpenMenuWindow(int32_t window);
void UpdateMenuWindows();
void DrawMenuWindows(platform::Surface* surface);
int32_t IsMenuActive();
void MenuInput(PadState level, PadState pressed);
void ShowMenuMemberSprites();
// Closes every window and restores full brightness.
void CloseAllMenuWindows();
// The current window, -1 none.
int32_t GetMenuWindow();
// 0 none, 1 snapshot pending, 2 frozen, 3 release pending.
int32_t GetMenuBackdropMode();
// The menu debug panel (least version: nothing to show).
void DrawMenuDebugInfo(uint16_t* pixels, int32_t x, int32_t y, int32_t pitch, int32_t height);
