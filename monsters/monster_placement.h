// The monsters on the map: placement on a floor, cell occupancy and their overlay pieces (least
// version until monster placement is built: no placement rows, so no monster is placed).
#pragma once

#include <cstdint>

// Overlay pieces of the active monsters on the map (count in and out).
void AddMonsterOverlays(uint32_t* count);
// Loads the monster kinds of the floor's placement row (none yet: loads nothing).
void LoadFloorMonsters(int32_t dungeon, int32_t floor);
// Places n random monsters of the current floor's row: n, or 0 without a row (always, for now).
int32_t PlaceFloorMonsters(int32_t n);
// Bits of what stands at the cell, 0 free: 1 a monster, 2 a field member, 4 a wall or stairs
// (attribute bits 1-32), 8 a chest (64), 16 a floor switch (128).
int32_t GetCellOccupancy(int32_t x, int32_t y);
// 1 and the unit's cell (block: its cell with the two low bits cleared), 0 when inactive.
int32_t GetMonsterCell(int32_t monster, int32_t* x, int32_t* y);
int32_t GetMonsterSquare(int32_t monster, int32_t* x, int32_t* y);
