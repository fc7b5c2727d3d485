// Hit effects and the hit sequencer (least version until the hit sequencer is built: no hit is
// ever queued, and a fallen member's down sequence ends at once).
#pragma once

#include <cstdint>

void ResetHitSequencer();
void UpdateHitSequencer();

// One tick of the down sequence of the member in field slot s (action state 28); 1 when it
// ended and the member left the field (least version: it ends at once, action state 29).
int32_t StepMemberDeathFade(int32_t field_slot);
// Frees every hit effect and clears the attack's target list (least version: nothing is held).
void ResetHitSequencer();
