// The title screen (least version until the title is built: a black screen that never leaves).
#pragma once

#include <cstdint>

// The next frame state, or -1 to stay.
int32_t UpdateTitle();
