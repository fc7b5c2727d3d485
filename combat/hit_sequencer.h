// Hit effects and the hit sequencer (least version until the hit sequencer is built: no hit is
// ever queued).
#pragma once

void ResetHitSequencer();
void UpdateHitSequencer();
