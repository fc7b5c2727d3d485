// The world-map travel screen's frame (frame state 5): a choice walks the party's marker to the
// chosen place and requests a field-map transfer there; cancelling goes back to the current
// place's own map. The places and the screen's state are in world/world_map.h.
#pragma once

#include <cstdint>

// The handler of frame state 5: 4 (field mode) when leaving, else -1.
int32_t UpdateWorldMap();
// The sub-state machine: 4 when leaving, else -1.
int32_t WorldMapMain();
