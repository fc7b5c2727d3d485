// What dungeon mode shows and the phases that are screen transitions: the picture of a tick, the
// floor fades and build, the escape fade, game over, the return to the title, the start and end
// of field battles and the monster-bet fight, the shop wait, the countdown death and the debug
// overlay.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"

// The last step of every dungeon tick: the picture on every (FrameSkip + 1)-th tick.
void DrawDungeonFrame();
void ComposeDungeonScene();
void DrawCountdownIcons(Surface* surface);

// Phase handlers.
void BuildNextFloor();         // 21
void FadeOutFloor();           // 22
void FadeInFloor();            // 23
void FadeOutEscape();          // 24
void WaitShopScreen();         // 25
void StartMonsterBetFight();   // 26
void EndMonsterBetFight();     // 28
void StartFieldBattle();       // 29
void RunGameOver();            // 30
void RunReturnToTitle();       // 32
void RunCountdownDeath();      // 33

// 1 while the monster-bet arena fight runs.
uint32_t IsMonsterBetFight();
// Called in phase 0 of a bet fight: counts a turn and ends the fight after 50 or with one left.
void CountBetFightRound();
int32_t GetBetFightWinner();
int32_t GetBetFightTurns();

// The frame rate measured over the last second.
uint32_t GetDungeonFrameRate();

// The debug overlay: panels 0 system, 1 map information, 2 menus, 3 monsters.
struct DebugPanelEntry {
  uint32_t used = 0;
  uint32_t kind = 0;
  int32_t top = 0;
};
struct DebugPanelsRecord {
  std::array<DebugPanelEntry, 6> entries{};
  std::array<uint32_t, 4> entry_of_kind{};  // entry index + 1, 0 not shown
  int32_t next_top = 32;
  std::array<uint32_t, 4> key_latch{};
};
extern DebugPanelsRecord DebugPanelSlot;
constexpr std::array<int32_t, 4> kDebugPanelHeights{80, 56, 72, 40};
void HandleDebugPanelKeys();
void ToggleDebugPanel(uint32_t kind);
void DrawDebugOverlay(Surface* surface);
void DrawDebugSystemPanel(Surface* surface, int32_t entry);
void DrawMapInfoPanel(Surface* surface, int32_t entry);

// Every transition's step machine back to its start (a new session of the mode, tests).
void ResetDungeonDraw();
