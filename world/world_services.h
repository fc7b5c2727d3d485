// What the engine calls of maps, events and scripts before those are built.
#pragma once

#include <cstdint>

void InitMapEngine();
void FreeMapEngine();
void InitMessageSystem();
void FreeMessageSystem();
int32_t FieldModeFrame();
int32_t UpdateWorldMap();

// What a field tick does besides the script (0 play, 1-4 facility screens and the slot machine,
// 7 event pictures, 8 configuration, 9 the in-play menu, 10 the return-to-title choice); read
// and set through GetFieldSubMode and SetFieldSubMode. Field mode gives it its work when built.
extern uint32_t FieldSubMode;
