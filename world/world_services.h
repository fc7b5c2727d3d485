// What the engine calls of maps, events and scripts before those are built.
#pragma once

#include <cstdint>

void InitMapEngine();
void FreeMapEngine();
void InitMessageSystem();
void FreeMessageSystem();
int32_t FieldModeFrame();
int32_t UpdateWorldMap();
// Text colour 7 of the message window (filled in when the message window is built).
void SetCustomTextColor(int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2, int32_t b2);
