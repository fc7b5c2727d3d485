#include "casino/slot_machine.h"

#include "facilities/facility_framework.h"
#include "world/field_mode.h"

SlotMachineStateRecord SlotMachineState;

void StartSlotMachine(int32_t machine, int32_t bet) {
  if (machine < 0 || machine > 2) machine = 0;
  if (bet < 1) bet = 1;
  SlotMachineState = SlotMachineStateRecord{machine, bet, 1};
  FieldInputLock = 2;
  SetFieldSubMode(kFieldSlotCover);
}
int32_t UpdateSlotMachine() {
  if (!SlotMachineState.active) return 1;
  return CloseFacilityScreenOnCancel(&SlotMachineState.active);
}
