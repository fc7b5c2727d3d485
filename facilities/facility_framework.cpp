#include "facilities/facility_framework.h"

#include "casino/slot_machine.h"
#include "engine/pad_tests.h"
#include "world/field_mode.h"

FacilityStateRecord FacilityState;

int32_t CloseFacilityScreenOnCancel(int32_t* active) {
  if (!*active || !IsCancelPressed()) return 0;
  *active = 0;
  SetFieldSubMode(kFieldPlay);
  return 1;
}

void StartFacility(int32_t kind, int32_t sub_kind) {
  FacilityState = FacilityStateRecord{1, sub_kind, kind};
  FieldInputLock = 2;
  SetFieldSubMode(kFieldFacilityOver);
}
int32_t UpdateFacility() { return CloseFacilityScreenOnCancel(&FacilityState.active); }
void DrawFacility(Surface*) {}

void ClearFacilityState() {
  FacilityState = FacilityStateRecord{};
  SlotMachineState = SlotMachineStateRecord{};
}

int32_t GetFacilityDrawMode() { return FacilityState.active ? 2 : 0; }
