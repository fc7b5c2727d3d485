// The magic menu (window 12) and the technique menu (window 13), opened from
// the ability cross (least versions until their screens are built: the crosses
// vanish while one is up, it shows nothing, and cancel hands the ability cross
// back at once).
#pragma once

#include <cstdint>

#include "engine/pad_state.h"

int32_t ToggleMagicMenu();
int32_t ToggleTechniqueMenu();
void MagicMenuInput(const PadState &held, const PadState &pressed);
void TechniqueMenuInput(const PadState &held, const PadState &pressed);
