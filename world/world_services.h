// What the engine calls of maps, events and scripts before those are built.
#pragma once

#include <cstdint>

void InitMapEngine();
void FreeMapEngine();
void InitMessageSystem();
void FreeMessageSystem();
int32_t FieldModeFrame();
int32_t UpdateWorldMap();
