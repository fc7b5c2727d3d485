// The questions every screen asks of the input in a tick (decide, cancel, the menu key) and the
// key repeat that derives PadRepeat from PadLevel.
// The tests only read what the last input step left, so they answer the same all tick long.
#pragma once

#include <array>
#include <cstdint>

// Hold counters of the key repeat, one per pad record field.
extern std::array<uint32_t, 14> KeyRepeatCount;

// Left click, button 1 or button 3 (no click outside KeyMode 3 except on the title).
int32_t IsDecidePressed();
// Right click or button 2, and decide was not pressed.
int32_t IsCancelPressed();
// Right click (KeyMode 3) or button 6.
int32_t IsMenuKeyPressed();
// Button 1, 2 or 3 (no clicks), answered only in KeyMode 3 and on the title; screens use it to
// move the pointer onto an item chosen with the buttons.
int32_t IsAnyButtonPressed();

// Once a tick after the input step's reads: a held input repeats on the first tick of its hold
// and again from tick T + 2 on, T being 2, 4 or 6 for KeyWait 0, 1 or anything else.
void UpdateKeyRepeat();
// Zeroes the hold counters (a fresh program start).
void ResetKeyRepeat();
