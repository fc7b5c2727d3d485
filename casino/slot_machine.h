// The slot machine screen (least version until the slot machine is built: it opens over the
// field, FieldSubMode 4, and closes when the player cancels).
#pragma once

#include <cstdint>

// The machine's record (the least version keeps what the start sets).
struct SlotMachineStateRecord {
  int32_t machine = 0;
  int32_t coin_value = 0;
  int32_t active = 0;
};
extern SlotMachineStateRecord SlotMachineState;

// Machine 0-2 and a bet of 1 or more; other values become 0 and 1.
void StartSlotMachine(int32_t machine, int32_t bet);
// 1 when it has closed (also when none is open).
int32_t UpdateSlotMachine();
