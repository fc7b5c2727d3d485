/*
 * Runs two windows on the shared menu stack: a transition that dims the screen before opening a
 * target window, and a settings window wrapped around the configuration screen. Their toggles flip
 * active, and the update functions count ticks in PRM1 and change settled when a phase is over.
 * The transition stays on the stack beneath its target until OpenMenuTransition is called with
 * kEndMenuTransition, then counts down and clears the target so that another can start.
 */
#include "menus/settings_window.h"

#include "core/settings.h"
#include "dungeon/dungeon_state.h"
#include "frontend/config_screen.h"
#include "magic/effect_runtime.h"
#include "menus/command_cross.h"
#include "menus/life_bar.h"
#include "menus/menu_windows.h"
#include "monsters/monster_placement.h"
#include "party/roster.h"

namespace {

// The transition waits 17 ticks (the dim ramp's 16 frames and one more) before its target opens,
// and as long again, stepped twice a tick, when it closes.
constexpr uint8_t kTransitionWait = 17;
constexpr uint8_t kSettingsCloseTicks = 16;

MenuWindowRecord &Transition() { return MenuWindow[kTransitionWindow]; }
MenuWindowRecord &Settings() { return MenuWindow[kSettingsWindow]; }

int32_t WindowBelow() {
  const MenuWindowStackRecord &s = MenuWindowStack;
  // An empty stack gives -1, which matches no window.
  return s.top >= 0 ? s.stack[static_cast<size_t>(s.top)] : -1;
}

// True while the transition window is current and waits for this target to end.
bool TransitionWaitsFor(int32_t target) {
  return MenuWindowStack.current == kTransitionWindow &&
         MenuWindowStack.transition_target == target;
}

void ShowAllSprites() {
  SetPartySpritesVisible(-1, 1);
  SetMonsterSpriteAttr(-1, 1);
}

// A target whose screen is still to come closes without handing back to the transition: its end
// is done here once it has gone.
void EndForTargetWithoutRelease() {
  const MenuWindowRecord &t = Transition();
  const int32_t target = t.PRM5;
  // The settings window ends the transition in its own update, so it is left out here.
  if (target < 0 || target >= kMenuWindowCount || target == kSettingsWindow) return;
  const MenuWindowRecord &w = MenuWindow[static_cast<size_t>(target)];
  // The target is still open or sliding out; a later tick looks again.
  if (w.active || w.settled) return;
  SetMenuBackdropMode(0);
  ShowAllSprites();
  // Pairs with the toggle made when the transition opened, since closing the transition does not
  // touch the life bar.
  ToggleLifeBar();
  SetScreenTintPercent(100, 100, 100);
  OpenMenuTransition(kEndMenuTransition);
  RestoreScreenTint();
}

}  // namespace

void OpenMenuTransition(int32_t target) {
  MenuWindowStackRecord &s = MenuWindowStack;
  if (target == -1) {
    // Only a transition still up can end; one already closing is left to finish.
    if (s.transition_target != -1 && Transition().active) ToggleMenuTransition(kEndMenuTransition);
    return;
  }
  // One transition runs at a time, and a free stack entry is needed because ToggleMenuTransition
  // pushes without checking.
  if (s.transition_target != -1 || s.top >= kMenuStackDepth - 1) return;
  if (target < 0 || target >= kMenuWindowCount) return;
  ToggleMenuTransition(target);
  s.transition_target = target;
}

int32_t ToggleMenuTransition(int32_t target) {
  MenuWindowRecord &w = Transition();
  MenuWindowStackRecord &s = MenuWindowStack;
  w.active = w.active ? 0 : 1;
  if (w.active) {
    ++s.top;
    // The current window is pushed, and PRM5 below keeps the target until the dimming is over.
    s.stack[static_cast<size_t>(s.top)] = s.current;
    s.current = kTransitionWindow;
    w.settled = 0;
    w.STATE = 0;
    w.PRM1 = 0;
    w.PRM2 = w.PRM3 = w.PRM4 = 0;
    w.PRM5 = static_cast<int16_t>(target);
    ToggleLifeBar();
    s.opening = kTransitionWindow;
    CaptureScreenTint();
    DimForMenu(16);
  } else {
    if (s.top >= 0) {
      s.stack[static_cast<size_t>(s.top)] = -1;
      --s.top;
    }
    SetDungeonSubMode(0);
    w.PRM1 = 0;
    s.opening = -1;
    // Current and transition_target stay set until the update finishes the close, so no new
    // transition can start before then.
    s.closing = kTransitionWindow;
  }
  return 0;
}

void UpdateMenuTransition() {
  MenuWindowRecord &w = Transition();
  MenuWindowStackRecord &s = MenuWindowStack;
  if (w.active && !w.settled) {
    if (w.PRM1 < kTransitionWait) {
      ++w.PRM1;
      return;
    }
    SetScreenTintPercent(40, 40, 40);
    SetMenuBackdropMode(1);
    w.PRM1 = 0;
    w.settled = 1;
    // Cleared before OpenMenuWindow, because the target sets opening for itself and a later reset
    // would erase that.
    s.opening = -1;
    OpenMenuWindow(w.PRM5);
  } else if (w.active && s.current == kTransitionWindow && s.closing == -1) {
    EndForTargetWithoutRelease();
  } else if (!w.active && w.settled) {
    if (w.PRM1 < kTransitionWait) {
      ++w.PRM1;
      return;
    }
    SetScreenTintPercent(100, 100, 100);
    RestoreScreenTint();
    w.settled = 0;
    w.PRM1 = 0;
    s.closing = -1;
    s.current = -1;
    // Lets OpenMenuTransition accept a new target again.
    s.transition_target = -1;
  }
}

int32_t ToggleSettingsWindow() {
  MenuWindowRecord &w = Settings();
  MenuWindowStackRecord &s = MenuWindowStack;
  w.active = w.active ? 0 : 1;
  if (w.active) {
    w.settled = 0;
    OpenConfigScreen();
    if (WindowBelow() == kCommandCrossWindow) ToggleCommandCross();
    SelectBackSurface(2);
    if (GameSettings.EffectSkip)
      HideLifeBar();
    else
      MenuWindow[kLifeBarWindow].active = 0;  // it slides out
    w.PRM1 = 0;
    w.PRM2 = w.PRM3 = w.PRM4 = w.PRM5 = 0;
    s.opening = kSettingsWindow;
    return 1;
  }
  // Restarts the count that UpdateSettingsWindow runs up to 16 before it finishes the close.
  w.PRM1 = 0;
  s.closing = kSettingsWindow;
  const bool through_transition =
      s.transition_target == kSettingsWindow && WindowBelow() == kTransitionWindow;
  if (WindowBelow() == kCommandCrossWindow || s.transition_target == kSettingsWindow) {
    SetMenuBackdropMode(0);
    ShowAllSprites();
    SetDungeonSubMode(0);
  }
  if (through_transition)
    SetScreenTintPercent(100, 100, 100);
  else
    UndimForMenu(16);
  SetMenuHotspots();  // the configuration screen used groups 1 and 2
  return 1;
}

void UpdateSettingsWindow() {
  MenuWindowRecord &w = Settings();
  MenuWindowStackRecord &s = MenuWindowStack;
  if (w.active) {
    w.settled = 1;
    // The configuration screen is stepped here, and not while another window is closing. It
    // reports -1 as long as it should stay open.
    if (s.closing == -1 && ConfigScreen() != -1) CloseMenuWindow();
    return;
  }
  if (!w.settled) return;
  if (++w.PRM1 < kSettingsCloseTicks) return;
  ToggleLifeBar();
  w.settled = 0;
  w.PRM1 = 0;
  // Must come before the transition is told to end, as that sets closing to the transition window.
  s.closing = -1;
  SetMenuHotspots();
  SetScreenTintPercent(100, 100, 100);
  if (TransitionWaitsFor(kSettingsWindow)) OpenMenuTransition(kEndMenuTransition);
  RestoreScreenTint();
}

void DrawSettingsWindow(platform::Surface *surface) {
  const MenuWindowRecord &w = Settings();
  // Settled stays set during the closing ticks, so the screen is drawn until they are over.
  if (w.active || w.settled) DrawConfigScreen(surface);
}
