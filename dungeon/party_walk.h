// The party's walk over one block with the view scrolling along, the end of a step, the selected
// member's action until it ends, and each member's picture by its action state.
#pragma once

#include <cstdint>

// Handler of phases 4, 10, 15, 17 and 18.
void UpdatePartyActionMode();
// Once a tick after the phase dispatch: ends a step after its 64 pixels.
void EndPartyStep();
// 1 on the tick after a step ended (the damage-floor tint runs then).
uint32_t IsStepEndPending();
void WalkPartyFrame();
void AdvancePartyWalk(int32_t pixels);
// 0 running, 1 ended, 2 ended without effect.
int32_t MeleeAttackAction();
int32_t ReachAttackAction();
int32_t RangedAttackAction();
// The direction code toward the follower's trail target 1 or 2, -1 when already there.
int32_t GetFollowerStepDir(uint32_t field_slot, int32_t target);
void SetMemberFacing(uint32_t member, int32_t facing);
void GetMemberScreenPos(uint32_t member, int32_t* x, int32_t* y);
void AnimateFieldMembers();
// Overlay pieces of the party members and map objects on the map (count in and out).
void AddMemberOverlays(uint32_t* count);
// Makes the map view take the members' pieces from AddMemberOverlays.
void RegisterMemberOverlays();
// The walk and action state back to its start (a new session of the mode, tests).
void ResetPartyWalk();
