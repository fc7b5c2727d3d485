// The ending and the staff roll (least version until the ending is built: it ends at once).
#pragma once

#include <cstdint>

// Non-zero when the ending is over.
int32_t UpdateEnding();
