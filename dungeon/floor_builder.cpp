#include "dungeon/floor_builder.h"

#include "engine/sprite_tables.h"
#include "world/map_composer.h"

void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b) {
  SetMapTintRaw(r, g, b);
  SPR_SetBright2(r, g, b);
}

namespace {
int32_t g_dungeon_no = 0;
int32_t g_dungeon_floor = 0;
}  // namespace

int32_t GetDungeonNo() { return g_dungeon_no; }
int32_t GetDungeonFloor() { return g_dungeon_floor; }
void SetDungeonFloor(int32_t dungeon, int32_t floor) {
  g_dungeon_no = dungeon;
  g_dungeon_floor = floor;
}
int32_t GetPartCell(int32_t, int32_t) { return -1; }
void GetPartCounts(int32_t* columns, int32_t* rows) {
  if (columns) *columns = 0;
  if (rows) *rows = 0;
}
