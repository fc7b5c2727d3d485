// What the engine calls of maps, events and scripts before those are built.
#pragma once

#include <cstdint>

#include "engine/image_buf.h"

void InitMapEngine();
void FreeMapEngine();
void InitMessageSystem();
void FreeMessageSystem();
int32_t FieldModeFrame();
int32_t UpdateWorldMap();

// The 24x24 window sheet ("win.bmp") that window frames and shaded boxes are laid from. Field mode
// loads it at its start; until field mode is built it stays empty (boxes are then drawn without
// their frame).
extern ImageBuf WindowSheet;

// What a field tick does besides the script (0 play, 1-4 facility screens and the slot machine,
// 7 event pictures, 8 configuration, 9 the in-play menu, 10 the return-to-title choice); read
// and set through GetFieldSubMode and SetFieldSubMode. Field mode gives it its work when built.
extern uint32_t FieldSubMode;
