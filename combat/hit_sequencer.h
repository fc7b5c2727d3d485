// Hit effects and the hit sequencer (least version until the hit sequencer is built: no hit is
// ever queued, and a fallen member's down sequence ends at once).
#pragma once

#include <cstdint>

// Frees every hit effect and clears the attack's target list (least version: nothing is held).
void ResetHitSequencer();
// Once per tick: 1 on the tick the sequence finished (least version: no sequence runs, so 1).
int32_t UpdateHitSequencer();
// Starts a technique's hit sequence at frame 0; the next frame of it (least versions).
void BeginMonsterHitSequence(int32_t side, int32_t attacker);
uint32_t NextHitFrame();

// One tick of the down sequence of the member in field slot s (action state 28); 1 when it
// ended and the member left the field (least version: it ends at once, action state 29).
int32_t StepMemberDeathFade(int32_t field_slot);
