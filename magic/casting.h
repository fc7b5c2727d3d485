// The spell being cast (least version until the casting state machine is built: the record's
// state and spell number only, never started).
#pragma once

#include <cstdint>

struct MagicCastRecord {
  uint32_t active = 0;
  int32_t phase = 0;
  int32_t step = 0;
  int32_t spell = 0;  // the running or last spell
};
extern MagicCastRecord MagicCast;

// Back to no cast: not active, phase 0, step 0.
void ClearMagicCast();
