// The item menu, window 4 (least version until its screen is built: it opens at
// once, shows nothing and closes on cancel).
#pragma once

#include <cstdint>

#include "engine/pad_state.h"

int32_t ToggleItemMenu();
void ItemMenuInput(const PadState &held, const PadState &pressed);
