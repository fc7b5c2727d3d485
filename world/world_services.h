// What the engine calls of maps, events and scripts before those are built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/image_buf.h"
#include "world/game_variables.h"
#include "world/map_composer.h"
#include "world/map_file.h"
// The message system (InitMessageSystem, WindowSheet, text colours, the popup box) lives in its
// own files.
#include "world/message_window.h"
#include "world/world_map.h"

int32_t FieldModeFrame();
// The world-map screen (UpdateWorldMap, GetWorldMapNode, SetWorldMapNode) is world/world_map.h.

// Field-mode and map-engine records the event host reads and sets; their owners fill them in.
// The current field map number (saved with the game).
extern int32_t CurrentMapNo;
// 0 the leader may walk; 1 the in-play menu is open; 2 an event or sequence holds the player.
extern int32_t FieldInputLock;
// The cell position of each of the seven home-base plots.
struct BasePlot {
  int32_t x, y;
};
constexpr BasePlot BasePlotTable[7] = {{20, 108}, {84, 108},  {148, 108}, {212, 108},
                                       {20, 164}, {84, 164}, {148, 164}};

// The pending exit from field mode is world/transfers.h.

// Loads "win.bmp" from "grpdata.pac" into WindowSheet, and frees it.
void LoadWindowSheet();
void FreeWindowSheet();

// What a field tick does besides the script (0 play, 1-4 facility screens and the slot machine,
// 7 event pictures, 8 configuration, 9 the in-play menu, 10 the return-to-title choice); read
// and set through GetFieldSubMode and SetFieldSubMode. Field mode gives it its work when built.
extern uint32_t FieldSubMode;

// Set by field mode when a battle has taken the field's view buffer (filled in with field mode).
extern int32_t FieldViewReleased;
// GetUnitObject, the PartyMember record behind a unit, is with the unit registry
// (world/unit_registry.h).
// ---- Neighbours of the event commands, until their owners are built --------------------------
// The kind of the weather running (1-3), 0 when none.
int32_t GetWeatherKind();
// Field mode's tick rate (30 normally, 60 while the slot machine runs), its tick count (the
// facilities' clock) and its transparent colour (magenta in the screen's format).
void SetFieldTickRate(int32_t rate);
int32_t GetFieldTickRate();
extern uint32_t FieldTickCount;
uint16_t FieldKeyColour();
// The hand-over of the field map to a battle in dungeon mode and back (filled in with field
// mode). The reset of the party's field units is with the NPC animations (world/npc_animation.h).
void HandFieldMapToBattle();
void TakeFieldMapBack();

// Field camera moves (world/field_walk.h). Unit movement, NPC animations, map objects and the
// popup box are in their own headers.
void StartCameraMove(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                     const char* path);
int32_t IsCameraMoving();
void JumpLeaderToCamera();

// Map objects of the field are in world/field_objects.h.
