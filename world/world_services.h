// What the engine calls of maps, events and scripts before those are built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/image_buf.h"
#include "world/game_variables.h"
#include "world/map_composer.h"
#include "world/map_file.h"
// The message system (InitMessageSystem, WindowSheet, text colours) lives in its own files.
#include "world/message_window.h"

int32_t FieldModeFrame();
int32_t UpdateWorldMap();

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

// The pending exit from field mode: kind 0 dungeon, 1 field map, 2 world-map screen, 3 title,
// 4 ending.
struct TransferRequestRecord {
  int32_t origin_kind = 0;
  int32_t origin_map = 0;
  int32_t origin_param = 0;
  int32_t kind = 0;
  int32_t map = 0;
  int32_t param1 = 0;
  int32_t param2 = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t direction = 0;
};
extern TransferRequestRecord TransferRequest;
void SetTransfer(int32_t kind, int32_t map, int32_t param1, int32_t x, int32_t y,
                 int32_t direction);

int32_t GetWorldMapNode();
void SetWorldMapNode(int32_t node);

// The field's tick counter, the clock of window animations and facility screens (field mode
// counts it once it is built).
extern uint32_t FieldTickCount;

// What a field tick does besides the script (0 play, 1-4 facility screens and the slot machine,
// 7 event pictures, 8 configuration, 9 the in-play menu, 10 the return-to-title choice); read
// and set through GetFieldSubMode and SetFieldSubMode. Field mode gives it its work when built.
extern uint32_t FieldSubMode;

// The PartyMember record behind a unit, or -1 (a free unit, an empty party slot, an inactive NPC
// slot, an event sprite). Filled in with the unit registry's objects.
int32_t GetUnitObject(int32_t unit);

// Set by field mode when a battle has taken the field's view buffer (filled in with field mode).
extern int32_t FieldViewReleased;
