// Hit effects and the hit sequencer (least version until the hit sequencer is built: a fallen
// member's down sequence ends at once).
#pragma once

#include <cstdint>

// One tick of the down sequence of the member in field slot s (action state 28); 1 when it
// ended and the member left the field (least version: it ends at once, action state 29).
int32_t StepMemberDeathFade(int32_t field_slot);
// Empties the hit effects and the sequencer (least version: there is nothing to empty yet).
void ResetHitSequencer();
