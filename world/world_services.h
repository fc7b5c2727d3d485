// What the engine calls of maps, events and scripts before those are built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/image_buf.h"
#include "world/game_variables.h"

void InitMapEngine();
void FreeMapEngine();
void InitMessageSystem();
void FreeMessageSystem();
int32_t FieldModeFrame();
int32_t UpdateWorldMap();

// Field-mode and map-engine records the event host reads and sets; their owners fill them in.
// The size in cells of the current map, whichever engine holds it.
extern int32_t MapWidth;
extern int32_t MapHeight;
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

// The 24x24 window sheet ("win.bmp") that window frames and shaded boxes are laid from. Field mode
// loads it at its start; until field mode is built it stays empty (boxes are then drawn without
// their frame).
extern ImageBuf WindowSheet;

// What a field tick does besides the script (0 play, 1-4 facility screens and the slot machine,
// 7 event pictures, 8 configuration, 9 the in-play menu, 10 the return-to-title choice); read
// and set through GetFieldSubMode and SetFieldSubMode. Field mode gives it its work when built.
extern uint32_t FieldSubMode;

// Text colour 7 of the message window (filled in when the message window is built).
void SetCustomTextColor(int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2);

// ---- Least versions of neighbouring world pieces the event runtime calls ---------------------
// Each is filled in when its own piece (unit movement, field camera and walking, map objects,
// popup box, NPC animations) is built; until then the calls with visible effects are recorded
// in the event call log (world/event_operations.h).

// Unit movement (world/unit_movement.h), field walking (world/field_walk.h) and the NPC
// animations (world/npc_animation.h) keep their declarations in their own headers.

// Field camera and walking.
void StartCameraMove(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t speed,
                     const char* path);
int32_t IsCameraMoving();
void JumpLeaderToCamera();

// Map objects of the field (doors are records 256 + door, chests gimmicks 256 + chest).
void AddMapObject(int32_t record, int32_t set, int32_t x, int32_t y, int32_t animation);
void SetMapObjectMode(int32_t record, int32_t mode);
void RestartMapObject(int32_t record);
void AddMapGimmick(int32_t chest, int32_t set, int32_t x, int32_t y, int32_t animation);
void SetMapGimmickAnim(int32_t chest, int32_t animation, int32_t mode);

// The popup box of item and gold messages. ShowItemGetMessage returns 1 when the item was
// taken; the least version takes any item unless SetItemGetRefusedForTest(1) was called.
int32_t ShowItemGetMessage(int32_t item, int32_t style);
void ShowGoldGetMessage(int32_t amount, int32_t style);
void ClosePopupBox();
void SetItemGetRefusedForTest(int32_t refused);
