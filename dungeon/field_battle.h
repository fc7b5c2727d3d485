// The field map lent to a battle, and the dungeon test flag (least version until field battles
// are built: the map is only kept and handed back).
#pragma once

#include <cstdint>

void SetDungeonTestMode(int32_t flag);
int32_t GetDungeonTestMode();

// UseFieldMapForBattle takes the four field layers and the field's graphics, releases the
// field's map objects and view buffer, halves the map positions of the PartyMember records in
// use and the camera cell as (v + 2) / 2, and sets GameState 7. When the battle has ended, the
// map engine's view origin and the layers are handed back, and the graphics with
// GiveBackFieldGraphics.
struct FieldMapRecord;
void UseFieldMapForBattle(FieldMapRecord* layers);
void GetMapViewOrigin(int32_t* x, int32_t* y);
void TakeMapLayers(FieldMapRecord* out);
// Puts the field's graphics back (ImportFieldGraphics) and forgets them.
void GiveBackFieldGraphics();
