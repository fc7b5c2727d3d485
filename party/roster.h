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
// Sets the trail positions of the followers to their cells (nothing until the trail is built).
void StepFollowers();
