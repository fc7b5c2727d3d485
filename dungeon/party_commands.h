// The party's command input in dungeon mode: the pad record as the player's settings arrange it.
#pragma once

#include "engine/pad_state.h"

// The pad record as the field, opening, ending and title read it: buttons rearranged by
// PadConfig when the joystick is the input.
void GetPadButtons(PadState* out, PadState pad);
