// The settings window (window 9), which runs the configuration screen inside a menu, and the
// menu transition (window 17), the way into a menu screen without the command cross: it dims the
// field over 16 frames, freezes the backdrop, opens its target (2 party overview, 4 item menu, 9
// settings) and, once the target's end hands back to it, brightens the field and removes itself.
#pragma once

#include <cstdint>

namespace platform {
struct Surface;
}

// The transition's targets are the windows kPartyOverviewWindow, kItemMenuWindow and
// kSettingsWindow (menus/menu_windows.h); this one ends a pending transition.
constexpr int32_t kEndMenuTransition = -1;

// With a target: starts a transition when none is pending and the stack has room. With
// kEndMenuTransition while one is pending: ends it. Every other call does nothing.
void OpenMenuTransition(int32_t target);
int32_t ToggleMenuTransition(int32_t target);
void UpdateMenuTransition();

int32_t ToggleSettingsWindow();
void UpdateSettingsWindow();
// The settings window's draw: the configuration screen while the window is up.
void DrawSettingsWindow(platform::Surface *surface);
