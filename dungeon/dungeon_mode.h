// Dungeon mode's frame, its phase and sub-mode, and the field-battle flag (least version until
// dungeon mode is built: entering and the frame do nothing).
#pragma once

#include <cstdint>

void EnterDungeonMode();
void DungeonModeFrame();
// Frees the picture EnterDungeonMode loads; harmless when nothing is loaded.
void FreeDungeonModeImages();

void SetDungeonPhase(int32_t phase);
int32_t GetDungeonPhase();
// 1 while an open menu or sub-screen covers the whole screen.
int32_t GetDungeonSubMode();
void SetDungeonSubMode(int32_t mode);

// 1 while dungeon mode runs a battle on the current field map.
int32_t IsFieldBattle();
void SetFieldBattle(int32_t flag);

// 1 while the monster-bet arena fight runs (least version: never).
int32_t IsMonsterBetFight();
