#include "dungeon/floor_builder.h"

#include "engine/sprite_tables.h"
#include "world/map_composer.h"

void SetDungeonTint(uint8_t r, uint8_t g, uint8_t b) {
  SetMapTintRaw(r, g, b);
  SPR_SetBright2(r, g, b);
}
