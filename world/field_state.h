// Field mode's state that the screens and the script commands read and set: the sub-mode, the
// walking lock, the tick clock and pacing, the back surface, the window sheet; and the field's
// tear-down, which the title also runs. The frame that drives the mode is modes/field_mode.
#pragma once

#include <array>
#include <cstdint>

#include "engine/display.h"

// 0 start, 1 run, 2 end.
constexpr uint32_t kFieldModeStart = 0, kFieldModeRun = 1, kFieldModeEnd = 2;
extern uint32_t FieldModeState;

// What a field tick does besides the script; read and set through GetFieldSubMode and
// SetFieldSubMode.
constexpr uint32_t kFieldPlay = 0, kFieldFacilityOver = 1, kFieldFacilityCover = 2,
                   kFieldSlotFade = 3, kFieldSlotCover = 4, kFieldEventPictures = 7,
                   kFieldConfig = 8, kFieldMenu = 9, kFieldTitleChoice = 10;
extern uint32_t FieldSubMode;
void SetFieldSubMode(uint32_t value);
uint32_t GetFieldSubMode();

// The pacing: the period in milliseconds (1000 / ticks a second), the clock value after which
// the next tick is due, the divisor of the period and of the drawing interval, and the due ticks
// since the last presented picture.
extern uint32_t FieldTickPeriod;
extern uint32_t FieldNextTick;
extern int32_t FieldFrameDivisor;
extern int32_t FieldDrawCount;
// How many coming frames still blacken the screen border around the view window.
extern int32_t FieldBorderClears;
// 1 video-memory back surface, 2 system-memory back surface; the surface chosen from it.
extern uint32_t FieldBackSurfaceKind;
extern Surface* FieldBackSurface;
// The held state of F1 to F12 at the previous poll.
extern std::array<uint32_t, 12> FunctionKeyLatch;

// 1 while the field's map objects and view buffer are handed away to a battle.
extern int32_t FieldViewReleased;
// 0 the leader may walk; 1 the in-play menu is open; 2 an event or sequence holds the player.
extern int32_t FieldInputLock;
// Incremented on every due tick: the clock of the facility screens, the slot machine and the
// message window's animations.
extern uint32_t FieldTickCount;

// The field's tear-down: the window sheet, the events, the map, its animations and the digits go.
int32_t ExitFieldMode();
// Ticks a second; 0 or less changes nothing.
void SetFieldTickRate(int32_t rate);
// The rate last set (30 normally, 60 while the slot machine runs).
int32_t GetFieldTickRate();
// Magenta in the screen's pixel format, computed at field start: the transparent colour of the
// facility and slot-machine pictures.
uint16_t FieldKeyColour();
void SetFieldKeyColour(uint16_t colour);
void SelectFieldBackSurface(uint32_t kind);

// Back to a freshly started program (tests).
void ResetFieldMode();

// Loads "win.bmp" from "grpdata.pac" into WindowSheet, and frees it: the window sheet of the
// modes that draw windows (field mode, dungeon mode, the world map).
void LoadWindowSheet();
void FreeWindowSheet();
