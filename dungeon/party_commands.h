// The party's commands on the dungeon grid: keys, pad and mouse turned into the command state and
// the phases 1, 2, 9 and 14, and whether the leader may enter the next block. The selection and
// the command words themselves are kept with the field party (party/roster.h).
#pragma once

#include <cstdint>

#include "engine/pad_state.h"

// The run flag and the turn latch (set with SetRunFlag and SetCommandFlagB).
int32_t GetRunFlag();
int32_t GetTurnLatch();
// 0 adjacent, 1 two-block reach, 2 ranged, 3 spell, 4 technique; -1 before the first action.
int32_t GetAttackKind();
uint32_t IsSlotActed(int32_t field_slot);
void SetSlotActed(int32_t field_slot, uint32_t acted);
// The steps the party takes before the monsters plan (1: after every step).
void SetStepsPerMonsterTurn(int32_t steps);

// The input's own latches and the attack kind back to their start (a new session, tests).
void ResetPartyCommandInput();
// A floor was entered: a direction still held from before (the key that walked the party into
// the dungeon or onto the stairs) steps nobody until every direction has been let go, or the
// party arriving beside the stairs would walk straight on down or back up them.
void HoldDirectionsUntilReleased();

// The pad record's fourteen entries (up, down, left, right, buttons 1-10) with the joystick's
// button layout applied.
void GetPadButtonsCore(PadState* out, const PadState& pad);

void ReadPartyCommandKeys();
void UpdateDungeonCursor(int16_t mouse_x, int16_t mouse_y);
// The decide button toward the faced block: opens a chest there or starts the member's action.
void DecideFacingAction(int32_t held, int32_t went_down);
// Handler of phases 1, 2, 9 and 14.
void UpdatePartyStepMode();
// 0 free, 1 blocked, 2 a monster stands there, 3 stairs (the stairs phase is then set).
int32_t CanLeaderStep();

// The pressed-direction value (1-8) the pointer offset (dx, dy) in cells points at; 0 on the
// member, -1 for no direction.
int32_t PointerCellDirection(int32_t dx, int32_t dy);
// The direction code whose step has the signs of (dx, dy); -1 for (0, 0).
int32_t DirectionOfSigns(int32_t dx, int32_t dy);
