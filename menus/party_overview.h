// The party overview, window 2 (least version until its screen is built: it
// opens at once, shows nothing and closes on cancel).
#pragma once

#include <cstdint>

#include "engine/pad_state.h"

int32_t TogglePartyOverview();
void PartyOverviewInput(const PadState &held, const PadState &pressed);
