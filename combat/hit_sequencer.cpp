#include "combat/hit_sequencer.h"

void ResetHitSequencer() {}
