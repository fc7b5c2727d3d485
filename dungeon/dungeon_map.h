// What the dungeon keeps with the map engine's map: the automap, the floor's chests and switches
// and the screen tint are set up when a map view opens and freed with the engine; and the
// overlays drawn after the sprites (weather, automap, a switch's bouncing numbers, the floor's
// caption).
#pragma once

#include "engine/display.h"

void DrawDungeonOverlays(Surface* surface);
// Makes the map engine tell the dungeon when a map view opens and when the engine is freed.
void RegisterDungeonMapListener();
