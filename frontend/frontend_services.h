// What the engine calls of the front end: the opening, title and ending frames and the menus.
#pragma once

#include <cstdint>

int32_t UpdateOpening();
int32_t UpdateTitle();
int32_t UpdateEnding();
void InitMenuSystem();
void FreeMenuSystem();

// The active flag of a numbered menu window (0 for an id outside the 24 windows). The menu
// windows are filled in when the front end is built; until then only the life bar moves.
int32_t IsMenuWindowActive(int32_t window, int32_t unused);
// Flips the active flag of menu window 1, the party life bar.
void ToggleLifeBar();
// Redraws the party life bar picture (filled in with the menu windows); counts its calls.
void DrawLifeBar();
int32_t DrawLifeBarCount();
// The damage trails of a field slot's HP and MP bars: lengthened by losses, shortened by gains
// (not below 0). Least versions until the life bar is built: nothing is drawn.
void AddLifeBarDamage(int32_t field_slot, int32_t hp_lost, int32_t mp_lost);
void CutLifeBarDamage(int32_t field_slot, int32_t hp_gained, int32_t mp_gained);

// ---- The in-play menu and the configuration screen as field mode drives them ------------------
// Least versions until the menus are built: no menu ever opens (so field mode's menu sub-mode
// falls back to play on its next tick) and the configuration screen closes on its first step.
namespace platform { struct Surface; }
#include "engine/pad_state.h"
void OpenMenuWindow(int32_t window);
void OpenMenuTransition(int32_t window);
void UpdateMenuWindows();
void DrawMenuWindows(platform::Surface* surface);
int32_t IsMenuActive();
void MenuInput(PadState level, PadState pressed);
void ShowMenuMemberSprites();
int32_t IsSubScreenBackdropShown();
void OpenConfigScreen();
// -1 while the screen is open, anything else when it has closed.
int32_t ConfigScreen();
void DrawConfigScreen(platform::Surface* surface);
// How often OpenMenuWindow and OpenMenuTransition were called, and with which window last.
int32_t MenuOpenCount();
int32_t LastMenuWindowOpened();
int32_t ConfigScreenOpenCount();
void ResetMenuStandIns();
