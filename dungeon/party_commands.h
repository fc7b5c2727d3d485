// The party's command state in dungeon mode: the selected field slot, who has acted, the pressed
// direction and the latches (least version until the party's commands are built: only the state
// the conditions and the end of the command phase touch).
#pragma once

#include <cstdint>

// Sets the dungeon phase, clears the acted flags and the selection.
void ResetCommandWithPhase(uint32_t phase);
int32_t GetSelectedFieldSlot();
void SetSelectedFieldSlot(int32_t field_slot);
// 0 none, 1-8 a direction code + 1.
uint32_t GetPressedDirection();
void SetPressedDirection(uint32_t direction);
// The turn latch and the run flag.
void SetCommandFlagB(uint32_t flag);
void SetRunFlag(uint32_t flag);
