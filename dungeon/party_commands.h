// The party's command input in dungeon mode: the pad record as the player's settings arrange it.
#pragma once

#include "engine/pad_state.h"

// The pad record as the field, opening, ending and title read it: buttons rearranged by
// PadConfig when the joystick is the input.
void GetPadButtons(PadState* out, PadState pad);

// Passes the selected field member's turn (-1 counts as slot 0): it is marked acted and the
// selection moves on; past the last slot the monsters' phase begins when all three acted,
// otherwise the first one that has not acted is selected.
void PassSelectedMember();
