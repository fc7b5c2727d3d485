// The party life bar shown over the field: whether it is up.
#pragma once

#include <cstdint>

// Shows (non-zero) or hides (0) the party life bar, toggling it only when it is not already so.
void SetLifeBarVisible(int32_t flag);
