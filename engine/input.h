#pragma once

#include <cstdint>

// The input mode: 0 keyboard, 1 joystick, 2 mouse, 3 keyboard and mouse.
extern int32_t KeyMode;

int32_t InitInput(uint32_t devices);
void ReleaseInput();
