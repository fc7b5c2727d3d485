// Dungeon mode's state that the subsystems read and set: the sub-mode that chooses what a tick
// updates and draws, the field-battle flag, the surface a tick composes into, the zoom, the
// stairs taken, the answer latch of the return-to-title choice; and entering the mode, which
// sets them up. The phase of the turn is kept beside GameState (core/game_state.h, included
// here). The frame that drives the mode is modes/dungeon_mode.
#pragma once

#include <cstdint>

#include "core/game_state.h"
#include "engine/display.h"

// What a tick updates and draws.
enum DungeonSubModeId : int32_t {
  kSubModeNone = -1,   // no keys, no update, no picture
  kSubModePlay = 0,
  kSubModeMenu = 1,
  kSubModeTechnique = 4,
  kSubModeTechniqueWindows = 5,
  kSubModeTitleChoice = 7,
  kSubModeGameOver = 99,
};

constexpr uint32_t kDungeonTickMs = 30;
// StairsTaken: the leader stepped onto up (17) or down (18) stairs.
constexpr uint32_t kStairsUp = 17, kStairsDown = 18;

// Sets the mode up on entry (from the dungeon preparation or a battle on a field map): the back
// surface, view size, dungeon table and digits, and the first phase by what is starting.
void EnterDungeonMode();
// Frees the countdown icon picture; harmless when nothing is loaded.
void FreeDungeonModeImages();

int32_t GetDungeonSubMode();
// 5 is ignored on the giant monster's floor.
void SetDungeonSubMode(int32_t mode);

// 1 while dungeon mode runs a battle on the current field map.
int32_t IsFieldBattle();
void SetFieldBattle(int32_t flag);

// 1 asks for the video-memory back surface (the system-memory one when there is none), 2 for the
// system-memory one; the choice takes effect at the next tick.
void SelectBackSurface(int32_t request);
// 1 video memory, 2 system memory.
uint32_t GetBackSurfaceChoice();
// The surface the current tick composes into.
extern Surface* DungeonWorkSurface;

struct DungeonZoomRecord {
  uint32_t on = 0;
  int32_t dst_x = kFieldViewLeft, dst_y = kFieldViewTop;
  int32_t dst_w = kFieldViewWidth, dst_h = kFieldViewHeight;
  int32_t src_x = kFieldViewLeft, src_y = kFieldViewTop;
  int32_t src_w = kFieldViewWidth, src_h = kFieldViewHeight;
};
extern DungeonZoomRecord DungeonZoom;
void SetDungeonZoom(uint32_t on);
void SetDungeonZoomRects(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                         int32_t sw, int32_t sh);
// The whole view shows the source rectangle (sx, sy, sw, sh) of the work surface.
void ZoomDungeonViewFrom(int32_t sx, int32_t sy, int32_t sw, int32_t sh);
// The whole view shows itself again.
void ResetDungeonZoomRects();

// Sends the phase to the debug output and returns it.
int32_t ReportDungeonPhaseError();
// 3 a spell cast runs, 2 a technique runs, 1 a menu is active, else 0.
int32_t GetBusyActivity();

uint32_t GetStairsTaken();
void SetStairsTaken(uint32_t stairs);
// -1, or 0 from the answer of the return-to-title choice until the decide inputs are free.
int32_t GetChoiceLatch();
void SetChoiceLatch(int32_t latch);
// The mouse position of the last input step (keyboard-and-mouse mode).
void SetDungeonMousePos(int16_t x, int16_t y);
void GetDungeonMousePos(int16_t* x, int16_t* y);

struct ImageBuf;
// The countdown icons ("daeth321.bmp"), loaded on entering the mode.
const ImageBuf& CountdownIconPicture();
