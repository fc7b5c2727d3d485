// The opening sequence (least version until the opening is built: it ends at once).
#pragma once

#include <cstdint>

// Non-zero when the opening is over.
int32_t UpdateOpening();
