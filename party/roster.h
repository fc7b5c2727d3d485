// The roster of eight and the field party of three: joining the map, leaving it, replacing a
// fallen member, removing a member, swapping and rotating field slots; the trail the two
// followers walk on the dungeon grid; the choice of the field member that acts next; which field
// member stands on a cell; and the flash with which a replacement enters.
//
// The roster entry's field slot, the field-party entry's roster slot and member id, and the
// member record's field slot always agree.
#pragma once

#include <array>
#include <cstdint>

// The follower trail of field slots 1 and 2: where a follower walks first in the current step
// and where it ends it (the cell it is reported on).
struct TrailPoint {
  int32_t x = 0, y = 0;
};
struct FollowerTrail {
  TrailPoint first;
  TrailPoint final;
};
extern std::array<FollowerTrail, 2> PartyTrailPoints;  // [0] field slot 1, [1] field slot 2

// Step kinds.
constexpr int32_t kStepOrdinary = 1;
constexpr int32_t kStepSecondFollowerBehind = 2;  // follower 2 turns half-way

// The command state of the party's turn (the dungeon's command phase reads and writes it; the
// end of a party turn clears it).
struct PartyCommandRecord {
  int32_t selected = -1;                  // field slot, -1 none
  std::array<int32_t, 3> acted{};         // per field slot
  int32_t pressed_direction = 0;          // direction + 1, 0 none
  int32_t command_latch = 0;
  int32_t run_flag = 0;
};
extern PartyCommandRecord PartyCommand;

// ---- Roster and field party ----
int32_t JoinFieldParty(int32_t roster_slot);
int32_t JoinFieldPartyAt(int32_t roster_slot, int32_t x, int32_t y, int32_t facing);
// The member id when slot 2 was emptied, -1 otherwise (also when slot 0 or 1 was emptied).
int32_t LeaveFieldParty(int32_t field_slot);
int32_t RemoveDownedMember(int32_t field_slot);
void RemoveFromRoster(int32_t roster_slot);
int32_t FindRosterSlotOfMember(int32_t member);
int32_t SwapPartySlots(int32_t a, int32_t force_a, int32_t b, int32_t force_b);
void RotatePartyOrder(int32_t direction);
void MovePartySlotBack(int32_t field_slot);
void RotateFieldParty(int32_t direction);
void MoveMemberBack(int32_t field_slot);
void ReloadFieldPartySprites();
void ReloadFieldPartySpritesCore();
// -1 field members, their shadows and the effect sprites 139-170; -2 field members and their
// shadows; -3 the roster's portraits; 0-71 the sprite of that record when it is on the map.
void SetPartySpritesVisible(int32_t which, int32_t show);

// ---- Movement and trail ----
void StepParty(int32_t direction, int32_t run);
void StepFollowers();
int32_t GetStepKind();
int32_t GetFieldMemberCell(int32_t field_slot, int32_t* x, int32_t* y);
void PlaceFieldMember(int32_t field_slot, int32_t x, int32_t y, int32_t centre);

// ---- Occupancy ----
int32_t FieldMemberAt(int32_t x, int32_t y);
int32_t FieldMemberNear(int32_t x, int32_t y);

// ---- Selection ----
// Sets the dungeon phase, clears the acted flags and the selection.
void ResetCommandWithPhase(uint32_t phase);
// Passes the selected field member's turn (-1 counts as slot 0): it is marked acted and the
// selection moves on; past the last slot the monsters' phase begins when all three acted,
// otherwise the first one that has not acted is selected.
void PassSelectedMember();
int32_t SetSelectedFieldSlot(int32_t field_slot);
int32_t GetSelectedFieldSlot();
void SetPressedDirection(int32_t value);
int32_t GetPressedDirection();
void SetCommandFlagB(int32_t value);
void SetRunFlag(int32_t value);
void SelectNextAbleMember();
void SelectAbleLeader();

// ---- Flash of a replacement member ----
int32_t GetFlashMask();
void SetFlashReturnPhase(int32_t phase);
void FlashPartyMembers();
