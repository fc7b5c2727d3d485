// Dungeon floors: the tint of a floor (least version until floor generation is built).
#pragma once

#include <cstdint>

// Sets the map tint and the sprites' global brightness to the same colour.
void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b);

// The dungeon and floor being played, and the part grid of the floor (least version until
// floor generation is built: set by SetDungeonFloor, no part grid).
int32_t GetDungeonNo();
int32_t GetDungeonFloor();
void SetDungeonFloor(int32_t dungeon, int32_t floor);
// -1 outside the part grid.
int32_t GetPartCell(int32_t column, int32_t row);
void GetPartCounts(int32_t* columns, int32_t* rows);
