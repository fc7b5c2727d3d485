// Dungeon floors: the tint of a floor (least version until floor generation is built).
#pragma once

#include <cstdint>

// Sets the map tint and the sprites' global brightness to the same colour.
void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b);

// Least versions until floor generation is built.
struct DungeonEntry {
  int16_t exit_map = 0, exit_x = 0, exit_y = 0, exit_direction = 0;
};
// 1 read, 0 missing.
int32_t LoadDungeonTable();
// The row of a dungeon number, nullptr outside the table.
const DungeonEntry* GetDungeonEntry(int32_t dungeon);
// Results of GenerateDungeonFloor.
constexpr int32_t kFloorLeftForEventMap = 0, kFloorBuilt = 1, kFloorLeftDungeon = 2,
                  kFloorRefused = 3;
int32_t GenerateDungeonFloor(uint32_t mode, uint32_t unused);
int32_t GetDungeonNo();
int32_t GetDungeonFloor();
void SetDungeonFloor(int32_t dungeon, int32_t floor);
// The part number of a part cell of the floor, -1 outside the part grid.
int32_t GetPartCell(int32_t column, int32_t row);
// What the map debug panel shows of the floor.
struct DungeonFloorInfo {
  int32_t variation = 0;
  int32_t up_x = 0, up_y = 0, down_x = 0, down_y = 0;
};
DungeonFloorInfo GetDungeonFloorInfo();
