// The hit effects and the hit sequencer (least version until they are built: nothing to reset).
#pragma once

void ResetHitSequencer();
