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

// Field mode (FieldModeFrame, FieldSubMode, FieldInputLock, FieldViewReleased, the tick rate and
// count, the key colour, the battle hand-over) is world/field_mode.h.
#include "world/field_mode.h"

// The world-map screen (UpdateWorldMap, GetWorldMapNode, SetWorldMapNode) is world/world_map.h.

// Field-mode and map-engine records the event host reads and sets; their owners fill them in.
// The current field map number (saved with the game).
extern int32_t CurrentMapNo;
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

// GetUnitObject, the PartyMember record behind a unit, is with the unit registry
// (world/unit_registry.h).
// ---- Neighbours of the event commands, until their owners are built --------------------------
// The kind of the weather running (1-3), 0 when none.
int32_t GetWeatherKind();
// The reset of the party's field units is with the NPC animations (world/npc_animation.h).

// Field camera moves (world/field_walk.h). Unit movement, NPC animations, map objects and the
// popup box are in their own headers.
void StartCameraMove(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                     const char* path);
int32_t IsCameraMoving();
void JumpLeaderToCamera();

// Map objects of the field are in world/field_objects.h.
