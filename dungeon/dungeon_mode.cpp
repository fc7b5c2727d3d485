/*
 * Keeps the dungeon phase, sub-mode and field-battle flag in file-level variables behind getters
 * and setters, while entering, running a frame and freeing images do nothing and the bet-fight
 * query answers 0.
 */
#include "dungeon/dungeon_mode.h"

namespace {
int32_t g_dungeon_phase = 0;
int32_t g_dungeon_sub_mode = 0;
int32_t g_field_battle = 0;
}  // namespace

void EnterDungeonMode() {}
void DungeonModeFrame() {}
void FreeDungeonModeImages() {}

void SetDungeonPhase(int32_t phase) { g_dungeon_phase = phase; }
int32_t GetDungeonPhase() { return g_dungeon_phase; }
int32_t GetDungeonSubMode() { return g_dungeon_sub_mode; }
void SetDungeonSubMode(int32_t mode) { g_dungeon_sub_mode = mode; }

int32_t IsFieldBattle() { return g_field_battle; }
void SetFieldBattle(int32_t flag) { g_field_battle = flag; }
int32_t IsMonsterBetFight() { return 0; }
