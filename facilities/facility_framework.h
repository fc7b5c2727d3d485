// The facility screens the script commands open (least version until the facilities are built:
// the screen opens over the field with field input locked and closes when the player cancels).
#pragma once

#include <cstdint>

#include "engine/display.h"

// The one record of the open facility screen (the least version keeps the fields the script
// commands set: whether a screen is open and which kind).
struct FacilityStateRecord {
  int32_t active = 0;
  int32_t sub_kind = 0;
  int32_t kind = 0;
};
extern FacilityStateRecord FacilityState;

// Opens over the field (FieldSubMode 1); UpdateFacility reports 1 on the tick it has closed.
void StartFacility(int32_t kind, int32_t sub_kind);
int32_t UpdateFacility();
void DrawFacility(Surface* surface);
// Field start closes any facility screen left over.
void ClearFacilityState();
// The least screens' common close: on cancel the screen's active flag clears and the field
// plays again (1).
int32_t CloseFacilityScreenOnCancel(int32_t* active);
// 1 while the screen loads, opens or closes, 2 while it runs, else 0 (the least screen runs at
// once while it is open).
int32_t GetFacilityDrawMode();
