// The roster and the field party: joining, leaving and the follower trail (least version until
// the party's sprites and the trail are built).
#pragma once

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

// The map cell of field slot s's member (least version until the trail is built: the member's
// own cell); 0 when the slot is empty.
int32_t GetFieldMemberCell(int32_t field_slot, int32_t* x, int32_t* y);
// Field slot + 1 of the member whose block holds the cell (x, y), 0 when none.
int32_t FieldMemberAt(int32_t x, int32_t y);
// Hands the command to the first able field member (least version: nothing changes).
void SelectAbleLeader();
