// Battles on the current field map (the field lends its map and graphics to dungeon mode and
// takes them back when the battle has ended), leaving a dungeon by its exit, and the dungeon test
// flag.
#pragma once

#include <cstdint>

// Set by the debug start and a typed word: entering a dungeon starts near its event floor.
void SetDungeonTestMode(int32_t flag);
int32_t GetDungeonTestMode();

// Field positions are in 8-pixel units, battle positions in 16-pixel cells.
constexpr int32_t FieldToBattleCell(int32_t v) { return (v + 2) / 2; }
constexpr int32_t BattleToFieldCell(int32_t v) { return 2 * v - 2; }

// Makes the current field map the battle map and enters dungeon mode: the four layers (moved
// out of `layers`) and the field's graphics go to the map engine, every PartyMember record and
// the camera cell are converted to map cells, the map's monster NPCs become monster units.
struct FieldMapRecord;
void UseFieldMapForBattle(FieldMapRecord* layers);
// What the field takes back once the battle has ended: the view's origin cell, the four layers
// and (GiveBackFieldGraphics) the graphics.
void GetMapViewOrigin(int32_t* x, int32_t* y);
void TakeMapLayers(FieldMapRecord* out);
void GiveBackFieldGraphics();
// Ends a field battle: the monsters, menus, technique and battle resources go, the command
// state is reset and the field members show their normal sprite sets again.
void ClearFieldActors();
// Leaves the dungeon for the exit map of its table row.
void LeaveDungeon();
