// The party's command phase in dungeon mode (the selection and command words themselves are
// kept with the field party, party/roster.h).
#pragma once

#include <cstdint>

// Sets the dungeon phase, clears the acted flags and the selection.
void ResetCommandWithPhase(uint32_t phase);
// Passes the selected field member's turn (-1 counts as slot 0): it is marked acted and the
// selection moves on; past the last slot the monsters' phase begins when all three acted,
// otherwise the first one that has not acted is selected.
void PassSelectedMember();
