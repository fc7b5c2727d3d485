// The roster and the field party: joining, leaving and the follower trail (least version until
// the party's sprites and the trail are built).
#pragma once

#include <array>
#include <cstdint>

// Puts roster entry r on the map in the first free field slot: that slot, or -1.
int32_t JoinFieldParty(int32_t roster_slot);
// The last roster slot that holds the character, -1 when none.
int32_t FindRosterSlotOfMember(int32_t member);
// Takes the roster entry out, empties the field slots, moves later entries up and forms the
// field party again.
void RemoveFromRoster(int32_t roster_slot);
// Reloads the sprite sets of the field party (least version: it only tells the observer).
void ReloadFieldPartySprites();
// The same without the observer's note: what frame state 6 calls before dungeon mode starts.
void ReloadFieldPartySpritesCore();
// Moves field slot s to the back of the field party, then redraws the condition icons, the
// sprites and the life bar (least version: only the icons are redrawn).
void MoveMemberBack(int32_t field_slot);
// Sets the trail positions of the followers to their cells (nothing until the trail is built).
void StepFollowers();

// The followers' trail: two target cells per field slot (slot 0 unused) and the catch-up factor
// of follower 2 (1 or 2), written by StepParty and read by the party walk.
struct FollowerTrailRecord {
  struct Cell {
    int32_t x = 0, y = 0;
  };
  std::array<std::array<Cell, 2>, 3> targets{};
  int32_t catch_up = 1;
};
extern FollowerTrailRecord FollowerTrail;
// Starts a step of the field party in direction code d (run 1 runs): every field member walks or
// runs, follower 1 toward the leader's block, follower 2 toward follower 1's (least version of
// the trail: each follows the one before).
void StepParty(int32_t direction, uint32_t run);
// Rotates the field party order one way (0) or the other (1) (least version: nothing moves).
void RotatePartyOrder(int32_t way);
// The mask of field slots whose downed member a reserve replaced (least version: never set).
uint32_t GetReplacedMemberMask();
// Phase 31: flashes the members that came in (least version: on to the monsters' action, 13).
void FlashPartyMembers();
