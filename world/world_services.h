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
// Text colour 7 of the message window (filled in when the message window is built).
void SetCustomTextColor(int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2);
