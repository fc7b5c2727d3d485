// Dungeon mode's frame (frame state 7): the 30 ms tick with its fixed order of work, the input
// step, the keys with a fixed meaning, the choice of the surface a tick composes into, the phase
// dispatcher and the per-tick update chosen by the sub-mode; and the dungeon preparation of frame
// state 6. The state the subsystems read is in dungeon/dungeon_state.h.
#pragma once

#include <cstdint>

void DungeonModeFrame();
// Frame state 6: the map engine, the field party, the monsters, the mode and the battle
// resources set up anew.
void PrepareDungeonMode();

// The steps of a tick, in the order DungeonModeFrame runs them.
void SelectWorkSurface();
void ReadDungeonInput();
void HandleDungeonKeys();
// 1 when the party cannot command this turn (it passed to the monsters).
int32_t AutoEndPartyCommand();
void RunDungeonPhase();
void UpdateDungeonFrame();

// The clock of the tick back to unset (a new session of the mode, tests).
void ResetDungeonModeClock();
